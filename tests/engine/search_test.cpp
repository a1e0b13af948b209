/*
 * Checks both search engines, literal and game, on both board sizes against shared rules: ties go
 * to the first move in search order, a side with no move passes, a wipe-out scores 32000, and
 * level 1 matches a one-ply brute force. It also checks the final score, the evaluation weights
 * and the TMyThread search worker, including a prompt stop. RunRoot sets the same globals the
 * worker uses before calling a search at the root and reads the best move from BestMoves[0]. Every
 * test sets the global state it needs, because tests share it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine_fixture.h"
#include "search_thread.h"

namespace {

using SearchFn = std::int32_t (*)(int, int, int, int, int, int);

struct SearchResult { int best; std::int32_t value; };

// Runs a search at the root exactly as the search worker does.
SearchResult RunRoot(SearchFn search, const Board& board, int size, int side, int level) {
  BoardSize = size;
  // SelectVariant reads BoardSize, so it must come after the size is set.
  SelectVariant();
  BoardStack[0] = board;
  SideToMove = side;
  SearchDepth = level;
  // The value is from the side that moved into the root, so it is the negative of the mover's own
  // evaluation.
  std::int32_t value = search(NoMove, Opponent(), SideToMove, -ScoreInfinity, ScoreInfinity, 0);
  return {BestMoves[0], value};
}

// A position reached by random legal moves from the start (passes included).
Board RandomPosition(int size, int plies, std::mt19937& rng, int& side) {
  const BoardGeometry& g = GeometryFor(size);
  Board b = StartBoard(size);
  side = Light;
  for (int p = 0; p < plies; ++p) {
    const std::vector<int> moves = LegalMoves(b, size, side);
    // With no legal move the side passes and the ply still counts, so the same seed always gives
    // the same position.
    if (moves.empty()) {
      side = OpponentOf(side);
      continue;
    }
    ApplyMoveOn(g, b, moves[rng() % moves.size()], side, OpponentOf(side));
    side = OpponentOf(side);
  }
  return b;
}

// Each parameterised test runs once per engine, using the 8x8 or 10x10 entry to match the board.
struct Engine { const char* name; SearchFn eight; SearchFn ten; };
const Engine Engines[] = {{"literal", LiteralSearch8, LiteralSearch10},
                          {"game", GameSearch8, GameSearch10}};

void PrintTo(const Engine& e, std::ostream* os) { *os << e.name; }

class EachEngine : public testing::TestWithParam<Engine> {
 protected:
  SearchFn For(int size) const { return size == 8 ? GetParam().eight : GetParam().ten; }
};

// The first legal move in SearchOrder8 at the start is 53, and ties must fall to it at every level
// from 1 to 5.
TEST_P(EachEngine, OpeningTieGoesToFirstMoveInOrder) {
  for (int level = 1; level <= 5; ++level)
    EXPECT_EQ(RunRoot(For(8), StartBoard(8), 8, Light, level).best, 53) << "level " << level;
}

TEST_P(EachEngine, SideWithoutMoveGetsNoMove) {
  const Board b = BoardFromRows({"XO......", "O.......", "........", "........", "........",
                                 "........", "........", "........"});
  // Light has no legal move, so the search must return NoMove at depth 1 and depth 3.
  for (int level : {1, 3}) EXPECT_EQ(RunRoot(For(8), b, 8, Light, level).best, NoMove);
}

TEST_P(EachEngine, WipingOutTheOpponentScores32000) {
  const Board b = BoardFromRows({"OX......", "........", "........", "........", "........",
                                 "........", "........", "........"});
  // Capturing the only dark disc leaves Dark with none, which scores 32000 for Light.
  SearchResult r = RunRoot(For(8), b, 8, Light, 1);
  EXPECT_EQ(r.best, CellIndex(Geometry8, 2, 0));
  EXPECT_EQ(r.value, -32000);  // seen from the side that moved into the root
}

TEST_P(EachEngine, LevelOnePlaysTheBestEvaluatedMove) {
  std::mt19937 rng(7);
  for (int size : {8, 10}) {
    const BoardGeometry& g = GeometryFor(size);
    auto evaluate = size == 8 ? Evaluate8 : Evaluate10;
    for (int n = 0; n < 40; ++n) {
      int side = Light;
      Board b = RandomPosition(size, 8 + n, rng, side);
      int best = NoMove;
      std::int32_t bestValue = -ScoreInfinity;
      // The strict ">" keeps the first of equal moves in search order, the same tie rule the
      // search must follow.
      auto consider = [&](const auto& order) {
        for (int m = 0; m < g.searchMoves; ++m) {
          if (!IsLegalOn(g, b, order[m], side, OpponentOf(side))) continue;
          Board after = b;
          ApplyMoveOn(g, after, order[m], side, OpponentOf(side));
          std::int32_t v = evaluate(after, side, OpponentOf(side));
          if (v > bestValue) { bestValue = v; best = order[m]; }
        }
      };
      if (size == 8) consider(SearchOrder8); else consider(SearchOrder10);
      // Positions where the side to move has no move are skipped.
      if (best == NoMove) continue;
      SearchResult r = RunRoot(For(size), b, size, side, 1);
      EXPECT_EQ(r.best, best) << size << " #" << n;
      EXPECT_EQ(r.value, -bestValue) << size << " #" << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EachEngine, testing::ValuesIn(Engines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FinalScore, DiscDifferenceBeyond32000) {
  Board b = StartBoard(8);
  int placed = 0;
  // The first 33 cells in search order are light and the other 31 dark: 32000 plus the difference
  // of 2 gives 32002, negated for Dark.
  for (int index : SearchOrder8) b[index] = placed++ < 33 ? Light : Dark;
  EXPECT_EQ(FinalScore8(b, Light, Dark), 32002);
  EXPECT_EQ(FinalScore8(b, Dark, Light), -32002);
  placed = 0;
  for (int index : SearchOrder8) b[index] = placed++ < 32 ? Light : Dark;
  // At 32 against 32 the score is exactly 0.
  EXPECT_EQ(FinalScore8(b, Light, Dark), 0);
}

struct WeightCase {
  const char* name;
  int size;
  std::vector<int> light, dark;
  std::int32_t expected;
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class EvaluateWeights : public testing::TestWithParam<WeightCase> {};

TEST_P(EvaluateWeights, FollowTheCornerRule) {
  const WeightCase& c = GetParam();
  Board b = StartBoard(c.size);
  // Playing cells are emptied and the border kept, so only the listed discs count.
  for (int i = 0; i < BoardBytes; ++i)
    if (b[i] != OffBoard) b[i] = Empty;
  for (int i : c.light) b[i] = Light;
  for (int i : c.dark) b[i] = Dark;
  auto evaluate = c.size == 8 ? Evaluate8 : Evaluate10;
  EXPECT_EQ(evaluate(b, Light, Dark), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluateWeights,
    testing::Values(
        // All corners empty: the open table; C -8, X -24, (2,2) 7.
        WeightCase{"open", 8, {12, 22, 44}, {33}, -8 - 24 + 0 - 7},
        // Corner 11 taken: its C cell weighs 12; corner 18 still empty: C -8, X -24; (3,3) 1.
        WeightCase{"oneCornerTaken", 8, {11, 12, 17, 27}, {44}, 99 + 12 - 8 - 24 - 1},
        // Both neighbours of a taken corner: C 12, X 8.
        WeightCase{"takenNeighbours", 8, {88, 87, 77}, {45}, 99 + 12 + 8 - 1},
        // 10x10 taken table: row 8 differs from row 1 at column 3.
        WeightCase{"tenRowEight", 10, {13, 57}, {50}, 99 - 3 + 2},
        WeightCase{"tenCornerRule", 10, {130, 129, 117, 21}, {66}, 99 + 12 + 8 - 8 - 1},
        // The opponent without a disc: 32000 whatever the weights.
        WeightCase{"noOpponentDisc", 8, {12, 22}, {}, 32000}),
    [](const auto& info) { return std::string(info.param.name); });

// A midgame 10x10 position where a deep literal search takes seconds.
Board DeepPosition(int& side) {
  std::mt19937 rng(3);
  return RandomPosition(10, 20, rng, side);
}

TEST(SearchThread, FinishesAndReportsTheBestMove) {
  StartGame(8);
  SearchDepth = 3;
  std::atomic<bool> notified{false};
  {
    TMyThread thread([&] { notified = true; });
    thread.WaitFor();
    EXPECT_FALSE(SearchRunning);
  }
  EXPECT_TRUE(notified);
  // The level-3 search of the opening plays 53, the first move in order.
  EXPECT_EQ(BestMoves[0], 53);
}

TEST(SearchThread, TerminateRequestEndsADeepSearchPromptly) {
  int side = Light;
  Board b = DeepPosition(side);
  BoardSize = 10;
  SelectVariant();
  // This overrides the variant's search for the test; SelectVariant at the end puts it back for
  // later tests.
  Variant.Search = LiteralSearch10;  // seconds at level 9
  BoardStack[0] = b;
  SideToMove = side;
  SearchDepth = 9;
  TMyThread thread;
  EXPECT_TRUE(SearchRunning);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto asked = std::chrono::steady_clock::now();
  thread.Terminate();
  // Polling stops after 5 seconds, so a stop that never comes cannot hang the run.
  while (SearchRunning && std::chrono::steady_clock::now() - asked < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(SearchRunning);
  // The search must end within 500 ms of Terminate, far sooner than the seconds a full level-9
  // search takes.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  thread.WaitFor();
  SelectVariant();
}

}  // namespace
