// Evaluate and FinalScore on bitboards: the same scores as the mailbox
// versions, summed over the discs' bits from per-cell weight tables.
#pragma once

#include <bit>
#include <cstdint>

#include "bitboard.h"
#include "search.h"

// The weights of one board size by bit number, one table per state of the
// four corners: state 0 when all are empty (WeightsOpen), otherwise bit k of
// the state set when corner k is taken (WeightsTaken with the corner rule).
template <class L>
struct BitWeights {
  using Bits = typename L::Bits;
  static constexpr int Cells = L::Column * L::Size;
  Bits corners = 0;
  Bits cornerCell[4]{};
  // What holds in one state of the corners.
  struct State {
    std::int16_t weights[Cells];
    // For a move on cell a and a line it turns closed by the disc on cell
    // b: twice the weight of the cells strictly between a and b (what
    // turning them adds to the mover's score against the other side's).
    std::int16_t lineGain[Cells][Cells];
  };
  State byState[16]{};
  // The weights as bit planes, for bounds on sums and maxima of weights
  // over sets of cells: bit k of a cell's weight plus PlaneBias is set in
  // biased[state][k]; bit k of its weight where positive (0 elsewhere) in
  // positive[state][k]. Corners are left out of both: they are never turned.
  static constexpr int BiasedPlanes = 6, PositivePlanes = 4, PlaneBias = 24;
  Bits biased[16][BiasedPlanes]{};
  Bits positive[16][PositivePlanes]{};
  // Taking a corner in a state: the cells whose weight changes, and by how
  // much (the new weight minus the old), by state and corner.
  struct Change {
    Bits cells = 0;
    std::int16_t delta[Cells]{};
  };
  Change change[16][4]{};
  // The corner a cell is, or -1.
  std::int8_t cornerOf[Cells]{};

  explicit BitWeights(const WeightTables& tables);

  // The state of the corners for the occupied cells.
  int StateOf(Bits occupied) const {
    int state = 0;
    for (int k = 0; k < 4; ++k)
      if (occupied & cornerCell[k]) state |= 1 << k;
    return state;
  }
  // Once a move on the empty corner at bit leaves the discs mover and rest,
  // the score of rest against mover from that score under state's weights.
  int AfterCorner(int state, int bit, Bits mover, Bits rest, int score) const;

  // The table that holds for the occupied cells.
  const std::int16_t* For(Bits occupied) const { return byState[StateOf(occupied)].weights; }
};

// Built once from the weight tables, shared read-only.
const BitWeights<Layout8>& BitWeights8();
const BitWeights<Layout10>& BitWeights10();

// Sum of the weights of the cells in discs.
inline int WeightSum64(const std::int16_t* weights, std::uint64_t discs) {
  int sum = 0;
  for (; discs; discs &= discs - 1) sum += weights[std::countr_zero(discs)];
  return sum;
}
// A wide word is summed as two 64-bit halves.
template <class L>
inline int WeightSum(const std::int16_t* weights, typename L::Bits discs) {
  if constexpr (sizeof(discs) == 8) {
    return WeightSum64(weights, discs);
  } else {
    return WeightSum64(weights, static_cast<std::uint64_t>(discs)) +
           WeightSum64(weights + 64, static_cast<std::uint64_t>(discs >> 64));
  }
}

template <class L>
inline int BitWeights<L>::AfterCorner(int state, int bit, Bits mover, Bits rest, int score) const {
  const Change& c = change[state][cornerOf[bit]];
  return score + WeightSum<L>(c.delta, rest & c.cells) - WeightSum<L>(c.delta, mover & c.cells);
}

// Bits set in a word; the processor's count where the caller is built for it.
inline int CountBits(std::uint64_t b) { return __builtin_popcountll(b); }
inline int CountBits(Bits128 b) {
  return __builtin_popcountll(static_cast<std::uint64_t>(b)) + __builtin_popcountll(static_cast<std::uint64_t>(b >> 64));
}

// The greatest weight under state's table of the cells, at least one and
// none a corner: the highest plane that holds one of them, then the highest
// below it that holds one of those, and so on.
template <class L>
inline int MostWeight(const BitWeights<L>& w, int state, typename L::Bits cells) {
  const typename L::Bits* planes = w.biased[state];
  int most = 0;
  for (int k = BitWeights<L>::BiasedPlanes - 1; k >= 0; --k) {
    typename L::Bits high = cells & planes[k];
    bool any = high != 0;
    cells = any ? high : cells;
    most |= int{any} << k;
  }
  return most - BitWeights<L>::PlaneBias;
}

// The sum of the positive weights under state's table of the cells, none a corner.
template <class L>
inline int PositiveWeightSum(const BitWeights<L>& w, int state, typename L::Bits cells) {
  int sum = 0;
  for (int k = 0; k < BitWeights<L>::PositivePlanes; ++k) sum += CountBits(cells & w.positive[state][k]) << k;
  return sum;
}

// Positional score for the side owning a against the side owning b.
template <class L>
inline int EvaluateBits(const BitWeights<L>& w, typename L::Bits a, typename L::Bits b) {
  if (b == 0) return DecidedScore;
  const std::int16_t* weights = w.For(a | b);
  return WeightSum<L>(weights, a) - WeightSum<L>(weights, b);
}

// Score of a finished position for the side owning a.
template <class L>
inline int FinalScoreBits(typename L::Bits a, typename L::Bits b) {
  int s = PopCount(a) - PopCount(b);
  return s > 0 ? s + DecidedScore : s < 0 ? s - DecidedScore : 0;
}
