// The bitboard search against the literal one: the same move and value for
// positions from random games of both sizes, and a search that stops when
// asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "bit_eval.h"
#include "bitboard.h"
#include "move_gen.h"
#include "board.h"
#include "fast_search.h"
#include "search.h"
#include "search_thread.h"
#include "trans_table.h"

namespace {

struct Sample {
  Board board;
  int side;
  bool nearPass;  // the side to move, or the next one, must pass
};

// A tiny fixed generator, so the games are the same everywhere.
struct Lcg {
  std::uint64_t state;
  int Below(int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  }
};

// Every position of `games` random games, each with the side to move: the
// positions where that side must pass and the final ones included.
std::vector<Sample> RandomGamePositions(int size, std::uint64_t seed, int games) {
  Lcg random{seed};
  std::vector<Sample> samples;
  for (int game = 0; game < games; ++game) {
    Board board = StartBoard(size);
    int side = Light;
    for (int passes = 0; passes < 2;) {
      std::vector<int> moves = LegalMoves(board, size, side);
      samples.push_back({board, side, moves.empty()});
      if (moves.empty()) {
        ++passes;
        if (samples.size() > 1) samples[samples.size() - 2].nearPass = true;
      } else {
        passes = 0;
        ApplyMoveOn(GeometryFor(size), board, moves[random.Below(static_cast<int>(moves.size()))], side,
                    OpponentOf(side));
      }
      side = OpponentOf(side);
    }
  }
  return samples;
}

struct Answer {
  std::int32_t move;
  std::int32_t value;
};

Answer SearchWith(const Sample& s, int size, int level, bool fast) {
  BoardSize = size;
  SelectVariant();
  BoardStack[0] = s.board;
  SideToMove = s.side;
  SearchDepth = level;
  auto search = size == 8 ? (fast ? GameSearch8 : LiteralSearch8) : (fast ? GameSearch10 : LiteralSearch10);
  BestMoves[0] = -1;
  std::int32_t value = search(NoMove, Opponent(), SideToMove, -ScoreInfinity, ScoreInfinity, 0);
  return {BestMoves[0], value};
}

// Board size, level, how many games, and every how many positions one is
// searched (those next to a pass always are).
struct DiffCase {
  int size;
  int level;
  int games;
  int stride;
};

class SameAsLiteral : public ::testing::TestWithParam<DiffCase> {};

TEST_P(SameAsLiteral, SameMoveAndValue) {
  const DiffCase c = GetParam();
  std::vector<Sample> all = RandomGamePositions(c.size, 1000 + c.level * 7 + c.size, c.games);
  int checked = 0, rootPasses = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Sample& s = all[i];
    if (i % c.stride != 0 && !s.nearPass) continue;
    Answer literal = SearchWith(s, c.size, c.level, false);
    // One thread, then two sharing the table, whatever the machine has.
    for (int threads = 1; threads <= 2; ++threads) {
      SetFastSearchThreads(threads);
      Answer fast = SearchWith(s, c.size, c.level, true);
      ASSERT_EQ(fast.move, literal.move) << "position " << i << " level " << c.level << " threads " << threads;
      ASSERT_EQ(fast.value, literal.value) << "position " << i << " level " << c.level << " threads " << threads;
    }
    SetFastSearchThreads(0);
    if (literal.move == NoMove) ++rootPasses;
    ++checked;
  }
  EXPECT_GT(rootPasses, 0);
  RecordProperty("positions", checked);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SameAsLiteral,
    ::testing::Values(DiffCase{8, 1, 40, 1}, DiffCase{8, 2, 40, 1}, DiffCase{8, 3, 30, 2},
                      DiffCase{8, 4, 20, 2}, DiffCase{8, 5, 12, 4}, DiffCase{8, 6, 8, 8},
                      DiffCase{8, 7, 6, 16}, DiffCase{10, 1, 20, 1}, DiffCase{10, 2, 20, 2},
                      DiffCase{10, 3, 12, 2}, DiffCase{10, 4, 10, 4}, DiffCase{10, 5, 5, 8},
                      DiffCase{10, 6, 3, 16}, DiffCase{10, 7, 2, 48}),
    [](const ::testing::TestParamInfo<DiffCase>& info) {
      return "Size" + std::to_string(info.param.size) + "Level" + std::to_string(info.param.level);
    });

// Boards with few discs, one side holding one to three: moves that leave the
// other side without a disc at the depth limit, which random games seldom
// reach, are common here.
std::vector<Sample> SparseBoards(int size, std::uint64_t seed, int count) {
  Lcg random{seed};
  const BoardGeometry& g = GeometryFor(size);
  std::vector<Sample> samples;
  for (int i = 0; i < count; ++i) {
    Board board = StartBoard(size);
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) board[CellIndex(g, x, y)] = Empty;
    int few = random.Below(2) == 0 ? Light : Dark;
    for (int side : {few, OpponentOf(few)})
      for (int discs = side == few ? 1 + random.Below(3) : 3 + random.Below(10); discs > 0;) {
        int cell = CellIndex(g, random.Below(size), random.Below(size));
        if (board[cell] != Empty) continue;
        board[cell] = static_cast<std::uint8_t>(side);
        --discs;
      }
    samples.push_back({board, random.Below(2) == 0 ? Light : Dark, false});
  }
  return samples;
}

// Board size, level and how many boards.
struct SparseCase {
  int size;
  int level;
  int boards;
};

class SameAsLiteralOnSparseBoards : public ::testing::TestWithParam<SparseCase> {};

TEST_P(SameAsLiteralOnSparseBoards, SameMoveAndValue) {
  const SparseCase c = GetParam();
  int wipeOuts = 0;
  for (const Sample& s : SparseBoards(c.size, 500 + c.level * 11 + c.size, c.boards)) {
    Answer literal = SearchWith(s, c.size, c.level, false);
    for (int threads = 1; threads <= 2; ++threads) {
      SetFastSearchThreads(threads);
      Answer fast = SearchWith(s, c.size, c.level, true);
      ASSERT_EQ(fast.move, literal.move) << "level " << c.level << " threads " << threads;
      ASSERT_EQ(fast.value, literal.value) << "level " << c.level << " threads " << threads;
    }
    SetFastSearchThreads(0);
    // A side left without discs at the depth limit scores exactly DecidedScore.
    if (literal.value == DecidedScore || literal.value == -DecidedScore) ++wipeOuts;
  }
  EXPECT_GT(wipeOuts, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, SameAsLiteralOnSparseBoards,
                         ::testing::Values(SparseCase{8, 2, 300}, SparseCase{8, 3, 300}, SparseCase{8, 4, 150},
                                           SparseCase{10, 2, 300}, SparseCase{10, 3, 200},
                                           SparseCase{10, 4, 100}),
                         [](const ::testing::TestParamInfo<SparseCase>& info) {
                           return "Size" + std::to_string(info.param.size) + "Level" +
                                  std::to_string(info.param.level);
                         });

// Every build of the search this processor runs gives the same move and
// value as the build for any processor, at each level from 1 to 5; the
// fastest build is picked again afterwards, whatever happened.
class SameInEveryBuild : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { SetFastSearchBuild(SearchBuild::Best); }
};

TEST_P(SameInEveryBuild, SameMoveAndValue) {
  const int size = GetParam();
  const std::vector<SearchBuild> others = {SearchBuild::Avx2, SearchBuild::Avx512};
  int runnable = 0;
  for (SearchBuild build : others) runnable += SetFastSearchBuild(build) ? 1 : 0;
  if (runnable == 0) GTEST_SKIP() << "this processor runs only the build for any processor";
  std::vector<Sample> all = RandomGamePositions(size, 300 + size, 2);
  for (int level = 1; level <= 5; ++level)
    for (std::size_t i = 0; i < all.size(); i += 9) {
      ASSERT_TRUE(SetFastSearchBuild(SearchBuild::Generic));
      Answer generic = SearchWith(all[i], size, level, true);
      for (SearchBuild build : others) {
        if (!SetFastSearchBuild(build)) continue;
        Answer answer = SearchWith(all[i], size, level, true);
        ASSERT_EQ(answer.move, generic.move) << "position " << i << " level " << level << " build "
                                             << static_cast<int>(build);
        ASSERT_EQ(answer.value, generic.value) << "position " << i << " level " << level << " build "
                                               << static_cast<int>(build);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SameInEveryBuild, ::testing::Values(8, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Size" + std::to_string(info.param);
                         });

// Two forms of the moves by ray agree on every word.
template <class L>
void ExpectSameMoveSets(const MoveSet<L>& a, const MoveSet<L>& b) {
  ASSERT_TRUE(a.all == b.all);
  ASSERT_TRUE(a.turnable == b.turnable);
  for (int d = 0; d < 8; ++d) ASSERT_TRUE(a.byRay[d] == b.byRay[d]) << "ray " << d;
}

// The bitboard rules and scores cell by cell against the mailbox ones.
template <class L>
void ExpectSameRulesAndScores(const BitWeights<L>& weights, std::int32_t (*evaluate)(const Board&, int, int),
                              std::int32_t (*finalScore)(const Board&, int, int)) {
  const BoardGeometry& g = L::Geometry();
  static const Rays<L> rays;
  for (const Sample& s : RandomGamePositions(L::Size, 77, 6)) {
    auto own = DiscsOf<L>(s.board, s.side), opp = DiscsOf<L>(s.board, OpponentOf(s.side));
    ASSERT_EQ(EvaluateBits<L>(weights, own, opp), evaluate(s.board, s.side, OpponentOf(s.side)));
    ASSERT_EQ(FinalScoreBits<L>(own, opp), finalScore(s.board, s.side, OpponentOf(s.side)));
    auto moves = LegalMoves<L>(own, opp);
    MoveSet<L> byRay = LegalMovesByRay<L>(own, opp);
    ASSERT_TRUE(byRay.all == moves);
    ExpectSameMoveSets<L>(byRay, LegalMovesByRayScalar<L>(own, opp));
    for (int x = 0; x < L::Size; ++x)
      for (int y = 0; y < L::Size; ++y) {
        int index = CellIndex(g, x, y);
        auto cell = BitAt<L>(BitOfIndex<L>(index));
        bool legal = IsLegalOn(g, s.board, index, s.side, OpponentOf(s.side));
        ASSERT_EQ((moves & cell) != 0, legal) << "cell " << index;
        if (!legal) continue;
        Board after = s.board;
        ApplyMoveOn(g, after, index, s.side, OpponentOf(s.side));
        // The gain of the turned lines is twice their weight under the position's table.
        int bit = BitOfIndex<L>(index);
        const int state = weights.StateOf(own | opp);
        auto flips = Flips<L>(rays, bit, own, opp, weights.byState[state].lineGain[bit]);
        ASSERT_TRUE(DiscsOf<L>(after, s.side) == (own | cell | flips.discs)) << "move " << index;
        ASSERT_EQ(flips.gain, 2 * WeightSum<L>(weights.byState[state].weights, flips.discs)) << "move " << index;
        auto flipsOf = FlipsOf<L>(rays, byRay, bit, opp, weights.byState[state].lineGain[bit]);
        ASSERT_TRUE(flipsOf.discs == flips.discs) << "move " << index;
        ASSERT_EQ(flipsOf.gain, flips.gain) << "move " << index;
        ASSERT_TRUE((flips.discs & ~byRay.turnable) == 0) << "move " << index;
        if (cell & weights.corners) {
          // The score after taking a corner, from the old table's score and the weights that change.
          auto mover = own | cell | flips.discs, rest = opp & ~flips.discs;
          const std::int16_t* old = weights.byState[state].weights;
          int before = WeightSum<L>(old, rest) - WeightSum<L>(old, mover);
          ASSERT_EQ(weights.AfterCorner(state, bit, mover, rest, before), evaluate(after, OpponentOf(s.side), s.side))
              << "corner " << index;
        }
      }
  }
}

#ifdef KANTARI_VECTOR_MOVES
// The vector form of the moves against the scalar one, on this processor if it has AVX2.
template <class L>
void ExpectVectorMovesAsScalar() {
  if (!VectorMovesSupported) GTEST_SKIP() << "no AVX2 on this processor";
  for (const Sample& s : RandomGamePositions(L::Size, 91, 6)) {
    auto own = DiscsOf<L>(s.board, s.side), opp = DiscsOf<L>(s.board, OpponentOf(s.side));
    ExpectSameMoveSets<L>(LegalMovesByRayVector(own, opp), LegalMovesByRayScalar<L>(own, opp));
    ExpectSameMoveSets<L>(LegalMovesByRayVector(opp, own), LegalMovesByRayScalar<L>(opp, own));
  }
}
TEST(BitboardRules, VectorMovesMatchScalarOn8x8) { ExpectVectorMovesAsScalar<Layout8>(); }
TEST(BitboardRules, VectorMovesMatchScalarOn10x10) { ExpectVectorMovesAsScalar<Layout10>(); }

// The wide forms behind calls of their own, which alone take AVX-512.
template <class L>
KANTARI_AVX512 Turned<L> WideFlips(const Rays<L>& rays, int bit, typename L::Bits own, typename L::Bits opp,
                                   const std::int16_t* row) {
  return FlipsWide(rays, bit, own, opp, row);
}
KANTARI_AVX512 bool WideLineGain(const Rays<Layout8>& rays, int bit, std::uint64_t own, std::uint64_t opp,
                                 const std::int16_t* row, int& gain) {
  return LineGainWide(rays, bit, own, opp, row, gain);
}
template <class L>
KANTARI_AVX512 int WideBestMoveValue(const Rays<L>& rays, typename L::Bits own, typename L::Bits opp,
                                     const typename BitWeights<L>::State& tables, int score, int best, int& top) {
  return BestMoveValueWide(rays, LegalMoves<L>(own, opp), own, opp, tables.weights, tables.lineGain, score, best,
                           top);
}

// The AVX-512 flips and move values against Flips, on this processor if it
// has AVX-512: every bit of the word (moves or not, cells or not), with the
// position's gain row and without one, for both sides of each position;
// on empty cells the line gains alone too.
template <class L>
void ExpectWideFlipsAsScalar(const BitWeights<L>& weights) {
  if (!WideVectorsSupported) GTEST_SKIP() << "no AVX-512 on this processor";
  static const Rays<L> rays;
  int turning = 0;
  for (const Sample& s : RandomGamePositions(L::Size, 93, 6))
    for (int side : {s.side, OpponentOf(s.side)}) {
      auto own = DiscsOf<L>(s.board, side), opp = DiscsOf<L>(s.board, OpponentOf(side));
      const auto& tables = weights.byState[weights.StateOf(own | opp)];
      for (int bit = 0; bit < Rays<L>::Cells; ++bit)
        for (const std::int16_t* row : {tables.lineGain[bit], static_cast<const std::int16_t*>(nullptr)}) {
          Turned<L> wide = WideFlips<L>(rays, bit, own, opp, row), scalar = Flips<L>(rays, bit, own, opp, row);
          ASSERT_TRUE(wide.discs == scalar.discs) << "bit " << bit << (row ? "" : " without gains");
          ASSERT_EQ(wide.gain, scalar.gain) << "bit " << bit << (row ? "" : " without gains");
          if (scalar.discs != 0) ++turning;
          // On an empty cell: whether the move turns anything, and then its
          // gain (the 8x8 search scores its killer so).
          if constexpr (std::is_same_v<L, Layout8>) {
            int gain = 0;
            if (!row || HasBit(own | opp, bit)) continue;
            ASSERT_EQ(WideLineGain(rays, bit, own, opp, row, gain), scalar.discs != 0) << "bit " << bit;
            if (scalar.discs != 0) {
              ASSERT_EQ(gain, scalar.gain) << "bit " << bit;
            }
          }
        }
      // The best move value from the scalar flips; a move must beat best strictly.
      int score = WeightSum<L>(tables.weights, own) - WeightSum<L>(tables.weights, opp);
      // Below any value a move can have.
      constexpr int Lowest = -1000000;
      int best = Lowest, top = -1;
      ForEachBit(LegalMoves<L>(own, opp), [&](int bit) {
        int value = score + tables.weights[bit] + Flips<L>(rays, bit, own, opp, tables.lineGain[bit]).gain;
        if (value > best) {
          best = value;
          top = bit;
        }
        return false;
      });
      int wideTop = -1;
      ASSERT_EQ(WideBestMoveValue<L>(rays, own, opp, tables, score, Lowest, wideTop), best);
      ASSERT_EQ(wideTop, top);
      int untouched = -1;
      ASSERT_EQ(WideBestMoveValue<L>(rays, own, opp, tables, score, best, untouched), best);
      ASSERT_EQ(untouched, -1);
    }
  EXPECT_GT(turning, 0);
}
TEST(BitboardRules, WideFlipsMatchScalarOn8x8) { ExpectWideFlipsAsScalar<Layout8>(BitWeights8()); }
TEST(BitboardRules, WideFlipsMatchScalarOn10x10) { ExpectWideFlipsAsScalar<Layout10>(BitWeights10()); }

KANTARI_AVX512 MoveSet<Layout8> WideMoves8(std::uint64_t own, std::uint64_t opp) { return LegalMovesWide(own, opp); }

// The 8x8 moves from rotated words: the same moves as the shifts find, and
// the discs they may turn hold every disc any of them turns.
TEST(BitboardRules, WideMovesFindEveryMoveAndTurnableDiscOn8x8) {
  using L = Layout8;
  if (!WideVectorsSupported) GTEST_SKIP() << "no AVX-512 on this processor";
  static const Rays<L> rays;
  int moves = 0;
  for (const Sample& s : RandomGamePositions(L::Size, 95, 8))
    for (int side : {s.side, OpponentOf(s.side)}) {
      auto own = DiscsOf<L>(s.board, side), opp = DiscsOf<L>(s.board, OpponentOf(side));
      MoveSet<L> wide = WideMoves8(own, opp);
      ASSERT_EQ(wide.all, LegalMoves<L>(own, opp));
      ASSERT_EQ(wide.turnable & ~opp, 0u);
      ForEachBit(wide.all, [&](int bit) {
        ++moves;
        EXPECT_EQ(Flips<L>(rays, bit, own, opp).discs & ~wide.turnable, 0u) << "move " << bit;
        return false;
      });
    }
  EXPECT_GT(moves, 0);
}
#endif

// The bounds from the bit planes of the weights: the greatest weight of a set
// of cells and the sum of its positive weights, in every state of the
// corners, for sets taken from game positions.
template <class L>
void ExpectWeightBoundsExact(const BitWeights<L>& w) {
  int sets = 0;
  for (const Sample& s : RandomGamePositions(L::Size, 97, 3))
    for (int side : {s.side, OpponentOf(s.side)}) {
      auto cells = DiscsOf<L>(s.board, side) & ~w.corners;
      if (cells == 0) continue;
      ++sets;
      for (int state = 0; state < 16; ++state) {
        int most = -1000, positive = 0;
        ForEachBit(cells, [&](int bit) {
          most = std::max<int>(most, w.byState[state].weights[bit]);
          positive += std::max<int>(0, w.byState[state].weights[bit]);
          return false;
        });
        ASSERT_EQ(MostWeight<L>(w, state, cells), most) << "state " << state;
        ASSERT_EQ(PositiveWeightSum<L>(w, state, cells), positive) << "state " << state;
      }
    }
  EXPECT_GT(sets, 0);
}
TEST(BitboardRules, WeightBoundsExactOn8x8) { ExpectWeightBoundsExact<Layout8>(BitWeights8()); }
TEST(BitboardRules, WeightBoundsExactOn10x10) { ExpectWeightBoundsExact<Layout10>(BitWeights10()); }

TEST(BitboardRules, MatchMailboxOn8x8) { ExpectSameRulesAndScores<Layout8>(BitWeights8(), Evaluate8, FinalScore8); }
TEST(BitboardRules, MatchMailboxOn10x10) { ExpectSameRulesAndScores<Layout10>(BitWeights10(), Evaluate10, FinalScore10); }

// Two threads store entries into a tiny table while a third reads: every
// entry found carries the bounds, depth and move stored with its own discs,
// never a mix of two stores.
TEST(TransTableThreads, FindNeverSeesAMixOfTwoStores) {
  TransTable<Bits128> table(3);
  table.NewSearch();
  constexpr int Keys = 48;
  auto own = [](int k) { return (Bits128{0x9E3779B97F4A7C15ULL * (k + 1)} << 64) | Bits128(k + 1); };
  auto opp = [](int k) { return ~(Bits128{0xC2B2AE3D27D4EB4FULL * (k + 1)} << 61) ^ Bits128(k); };
  std::atomic<bool> reading{false}, done{false};
  auto writer = [&](int first) {
    while (!reading.load()) std::this_thread::yield();
    for (int round = 0; round < 100000; ++round) {
      int k = (first + round * 7) % Keys;
      table.Store(own(k), opp(k), k % 30, 100 * k, 100 * k + 50, k);
    }
  };
  int found = 0, mixed = 0;
  std::thread reader([&] {
    reading = true;
    // On until the writers are done, then once more over every key.
    for (int round = 0, last = -1; last < 0 || round < last; ++round) {
      if (last < 0 && done.load()) last = round + Keys;
      int k = round % Keys;
      if (TransEntry e; table.Find(own(k), opp(k), e)) {
        ++found;
        if (e.lower != 100 * k || e.upper != 100 * k + 50 || e.depth != k % 30 || e.move != k) ++mixed;
      }
    }
  });
  std::thread a(writer, 0), b(writer, 5);
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_GT(found, 0);
  EXPECT_EQ(mixed, 0);
}

// A search far deeper than any level ends soon after the terminate request,
// with one thread or two, and the worker clears SearchRunning.
class FastSearchCancel : public ::testing::TestWithParam<int> {};

TEST_P(FastSearchCancel, TerminateEndsDeepSearch) {
  SetFastSearchThreads(GetParam());
  BoardSize = 10;
  NewGame();
  SearchDepth = 40;
  BestMoves[0] = -1;
  TMyThread thread;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(SearchRunning.load()) << "the search ended by itself";
  auto asked = std::chrono::steady_clock::now();
  thread.Terminate();
  thread.WaitFor();
  auto waited = std::chrono::steady_clock::now() - asked;
  SetFastSearchThreads(0);
  SearchDepth = 1;
  EXPECT_FALSE(SearchRunning.load());
  EXPECT_LT(waited, std::chrono::milliseconds(250));
  // Whatever it holds is no move or a move of the start position.
  std::vector<int> legal = LegalMoves(StartBoard(10), 10, Light);
  EXPECT_TRUE(BestMoves[0] == NoMove || std::find(legal.begin(), legal.end(), BestMoves[0]) != legal.end());
}

INSTANTIATE_TEST_SUITE_P(Threads, FastSearchCancel, ::testing::Values(1, 2));

}  // namespace
