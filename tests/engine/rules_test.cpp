#include <gtest/gtest.h>

#include <tuple>

#include "engine_fixture.h"
#include "board_text.h"
#include "perft.h"

namespace {

std::vector<int> LegalMovesInSearchOrder(const Board& b, int size, int side) {
  const BoardGeometry& g = GeometryFor(size);
  std::vector<int> moves;
  auto collect = [&](const auto& order) {
    for (int index : order)
      if (IsLegalOn(g, b, index, side, OpponentOf(side))) moves.push_back(index);
  };
  if (size == 8) collect(SearchOrder8); else collect(SearchOrder10);
  return moves;
}

struct OpeningCase { int size; int side; std::vector<int> moves; };

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.size << "x" << c.size << " side " << c.side; }

class OpeningMoves : public testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningMoves, AreTheFourCentralCaptures) {
  const OpeningCase& c = GetParam();
  StartGame(c.size);
  EXPECT_EQ(LegalMovesInSearchOrder(BoardStack[0], c.size, c.side), c.moves);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, OpeningMoves,
                         testing::Values(OpeningCase{8, Light, {53, 46, 35, 64}},
                                         OpeningCase{8, Dark, {34, 43, 56, 65}},
                                         OpeningCase{10, Light, {54, 89, 67, 76}}));

TEST(NewGame, LaysOutStartingPositionAndEmptyRecord) {
  StartGame(10);
  EXPECT_EQ(BoardStack[0][65], Light);
  EXPECT_EQ(BoardStack[0][78], Light);
  EXPECT_EQ(BoardStack[0][66], Dark);
  EXPECT_EQ(BoardStack[0][77], Dark);
  EXPECT_EQ(SideToMove, Light);
  EXPECT_FALSE(GameOver);
  ASSERT_TRUE(GameRecord);
  EXPECT_EQ(GameRecord->count, 0);
  EXPECT_EQ(GameRecord->boardSize, 10);
  // The border around the playing cells is 0 on every board of the stack.
  for (int b = 0; b < StackBoards; ++b) {
    EXPECT_EQ(BoardStack[b][0], OffBoard);
    EXPECT_EQ(BoardStack[b][143], OffBoard);
  }
  PositionSurvey s = SurveyPosition();
  EXPECT_EQ(s.lightDiscs, 2);
  EXPECT_EQ(s.darkDiscs, 2);
  EXPECT_TRUE(s.lightCanMove);
  EXPECT_TRUE(s.darkCanMove);
}

TEST(SelectVariant, AnySizeButEightIsTheLargeBoard) {
  for (int size : {8, 10, 0, 9, 12}) {
    BoardSize = size;
    SelectVariant();
    EXPECT_EQ(Variant.IsLegal == IsLegal8, size == 8) << size;
    EXPECT_EQ(Variant.ApplyMove == ApplyMove10, size != 8) << size;
  }
}

TEST(IsLegal, OccupiedCellIsNeverLegal) {
  // Light at (0,0), dark at (1,0): a light disc at (2,0) would enclose (1,0).
  Board b = BoardFromRows({"OX......", "........", "........", "........", "........",
                           "........", "........", "........"});
  const int target = CellIndex(Geometry8, 2, 0);
  EXPECT_TRUE(IsLegalOn(Geometry8, b, target, Light, Dark));
  for (std::uint8_t occupant : {Light, Dark}) {
    b[target] = occupant;
    EXPECT_FALSE(IsLegalOn(Geometry8, b, target, Light, Dark)) << int(occupant);
  }
}

TEST(ApplyMove, TurnsEveryEnclosedLineAndNothingElse) {
  const Board before = BoardFromRows({"O.O.O...",
                                      ".XXX....",
                                      "OX.XXXX.",
                                      ".XXX....",
                                      "O.X.O...",
                                      "........",
                                      "..X.....",
                                      "........"});
  // Up, both upper diagonals, left and both lower diagonals are enclosed;
  // the run to the right and the one downwards end on empty cells.
  const Board expected = BoardFromRows({"O.O.O...",
                                        ".OOO....",
                                        "OOOXXXX.",
                                        ".OXO....",
                                        "O.X.O...",
                                        "........",
                                        "..X.....",
                                        "........"});
  const int move = CellIndex(Geometry8, 2, 2);
  ASSERT_TRUE(IsLegalOn(Geometry8, before, move, Light, Dark));
  Board b = before;
  ApplyMoveOn(Geometry8, b, move, Light, Dark);
  EXPECT_EQ(b, expected);
  // Writing the mover's code first, as the window does, changes nothing.
  Board pre = before;
  pre[move] = Light;
  ApplyMoveOn(Geometry8, pre, move, Light, Dark);
  EXPECT_EQ(pre, expected);
  // A pass leaves the board alone.
  Board pass = before;
  ApplyMoveOn(Geometry8, pass, NoMove, Light, Dark);
  EXPECT_EQ(pass, before);
}

TEST(ApplyMove, LineRunningToTheEdgeIsNotTurned) {
  // Light at (1,7) captures (1,6) upwards; the dark row to its right runs
  // into the edge with no light disc behind it and must stay dark.
  const Board before = BoardFromRows({"........", "........", "........", "........",
                                      "........", ".O......", ".X......", "..XXXXXX"});
  Board expected = BoardFromRows({"........", "........", "........", "........",
                                  "........", ".O......", ".O......", ".OXXXXXX"});
  Board b = before;
  const int move = CellIndex(Geometry8, 1, 7);
  ASSERT_TRUE(IsLegalOn(Geometry8, b, move, Light, Dark));
  ApplyMoveOn(Geometry8, b, move, Light, Dark);
  EXPECT_EQ(b, expected);
}

struct PerftCase { int depth; std::uint64_t leaves; };
void PrintTo(const PerftCase& c, std::ostream* os) { *os << "depth " << c.depth; }

class PerftEight : public testing::TestWithParam<PerftCase> {};

// Published move-path counts of the 8x8 starting position.
TEST_P(PerftEight, MatchesPublishedCount) {
  EXPECT_EQ(Perft(StartBoard(8), 8, Light, GetParam().depth), GetParam().leaves);
}
INSTANTIATE_TEST_SUITE_P(Start, PerftEight,
                         testing::Values(PerftCase{1, 4}, PerftCase{2, 12}, PerftCase{3, 56},
                                         PerftCase{4, 244}, PerftCase{5, 1396}, PerftCase{6, 8200},
                                         PerftCase{7, 55092}));

TEST(Perft, PassIsOnePlyAndFinishedGameIsALeaf) {
  // Light cannot move; dark can capture (1,0) at (2,0) or (0,1) at (0,2).
  const Board pass = BoardFromRows({"XO......", "O.......", "........", "........",
                                    "........", "........", "........", "........"});
  EXPECT_EQ(Perft(pass, 8, Light, 1), 1u);  // the pass itself
  EXPECT_EQ(Perft(pass, 8, Light, 2), 2u);  // then dark's two captures
  // Neither side can move: the game is over, one leaf at any depth.
  const Board over = BoardFromRows({"XX......", "........", "........", "........",
                                    "........", "........", "......O.", "........"});
  for (int depth : {1, 3, 6}) EXPECT_EQ(Perft(over, 8, Light, depth), 1u) << depth;
}

TEST(BoardText, RoundTripsAndReadsColumnByColumn) {
  StartGame(8);
  const std::string text = BoardToText();
  EXPECT_EQ(text, std::string(27, '+') + "wb" + std::string(6, '+') + "bw" + std::string(27, '+'));
  auto parsed = BoardFromText(text, 8);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, BoardStack[0]);
  EXPECT_FALSE(BoardFromText(text.substr(1), 8));
  EXPECT_FALSE(BoardFromText(std::string(63, '+') + "x", 8));
  StartGame(10);
  std::string ten = BoardToText();
  EXPECT_EQ(std::string() + ten[44] + ten[45] + ten[54] + ten[55], "wbbw");
}

}  // namespace
