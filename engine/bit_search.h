// What the builds of the fast search share: the tables they read and the
// entry point each defines (bit_search.inc, built by bit_search_*.cpp for
// one instruction set each; fast_search.cpp picks the one for the processor).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "bit_eval.h"
#include "bitboard.h"
#include "fast_search.h"
#include "trans_table.h"

// SearchOrder as bit numbers, the cells the search may play on, and those
// cells in tiers by their weight while the corners are empty (corners, good,
// plain, beside a corner): the order tried near the leaves.
template <class L>
struct MoveOrder {
  int count = 0;
  int bits[L::Size * L::Size]{};
  typename L::Bits searchable = 0;
  typename L::Bits tiers[4]{};
};

template <class L, std::size_t N>
MoveOrder<L> MakeMoveOrder(const std::array<int, N>& order, const BitWeights<L>& w) {
  MoveOrder<L> r;
  r.count = L::Geometry().searchMoves;
  for (int i = 0; i < r.count; ++i) {
    int bit = r.bits[i] = BitOfIndex<L>(order[i]);
    r.searchable |= BitAt<L>(bit);
    int weight = w.byState[0].weights[bit];
    r.tiers[weight >= 50 ? 0 : weight >= 4 ? 1 : weight > -8 ? 2 : 3] |= BitAt<L>(bit);
  }
  return r;
}

// When a search has a second thread. It costs more processor time than it
// saves in waiting, which only pays where the wait is long: by default, on a
// machine with two cores, the real search shares its work when its last
// warm-up pass had HelperNodes nodes or more; when asked for two threads,
// every pass from ParallelDepth does.
enum class HelperUse { Never, LongSearches, Always };

// The read-only tables of one board size and its transposition table.
template <class L>
struct SearchTables {
  const BitWeights<L>& weights;
  const Rays<L>& rays;
  const MoveOrder<L>& order;
  TransTable<typename L::Bits>& table;
};

// The search of FastSearch8/10 in one build: generic runs everywhere, avx2
// needs AVX2 with BMI1/2, LZCNT and POPCNT, avx512 needs AVX-512 F, BW, CD
// and VL besides.
#define KANTARI_DECLARE_SEARCH(build)                                                                            \
  namespace build {                                                                                              \
  template <class L>                                                                                             \
  FastSearchResult Search(const SearchTables<L>& t, const Board& board, int side, int depth, std::int32_t& bestMove, \
                          const std::atomic<bool>* stop, HelperUse use);                                        \
  }
KANTARI_DECLARE_SEARCH(generic)
KANTARI_DECLARE_SEARCH(avx2)
KANTARI_DECLARE_SEARCH(avx512)
#undef KANTARI_DECLARE_SEARCH
