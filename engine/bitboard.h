// Bitboards: one bit word per colour, all legal moves of a side at once and
// the discs a move turns, without walking the board cell by cell.
//
// Cell (x, y) is bit Column * x + y: a column of the screen is a run of
// consecutive bits, like the mailbox, so the eight mailbox steps become the
// shifts +-1, +-Column, +-(Column + 1) and +-(Column - 1).
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board.h"

__extension__ typedef unsigned __int128 Bits128;

// Population count; without the processor instruction, the bit-parallel sum
// inline rather than a library call.
inline int PopCount(std::uint64_t b) {
#ifdef __POPCNT__
  return std::popcount(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ULL);
  b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
#endif
}
inline int PopCount(Bits128 b) {
  return PopCount(static_cast<std::uint64_t>(b)) + PopCount(static_cast<std::uint64_t>(b >> 64));
}

// Calls stop(bit) for every set bit, lowest first, until it returns true;
// returns whether it did. A wide word is walked as its two 64-bit halves.
template <class F>
[[gnu::always_inline]] inline bool ForEachBit(std::uint64_t b, F stop) {
  for (; b; b &= b - 1)
    if (stop(__builtin_ctzll(b))) return true;
  return false;
}
template <class F>
[[gnu::always_inline]] inline bool ForEachBit(Bits128 b, F stop) {
  return ForEachBit(static_cast<std::uint64_t>(b), stop) ||
         ForEachBit(static_cast<std::uint64_t>(b >> 64), [&](int bit) { return stop(64 + bit); });
}

// Whether bit is set; on a wide word without a shift by a variable amount,
// which takes several instructions there.
inline bool HasBit(std::uint64_t b, int bit) { return (b >> bit) & 1; }
inline bool HasBit(Bits128 b, int bit) {
  auto half = static_cast<std::uint64_t>(bit < 64 ? b : b >> 64);
  return (half >> (bit & 63)) & 1;
}

// One bit to test in many words: the 64-bit half that holds it and its mask
// there, found once.
struct BitProbe {
  int half;
  std::uint64_t mask;
};
inline BitProbe ProbeOf(int bit) { return {bit >> 6, std::uint64_t{1} << (bit & 63)}; }
inline bool Has(const std::uint64_t& b, BitProbe probe) { return b & probe.mask; }
// The wide word read as its two halves, low half first.
static_assert(std::endian::native == std::endian::little);
typedef std::uint64_t HalfWord __attribute__((may_alias));
inline bool Has(const Bits128& b, BitProbe probe) {
  return reinterpret_cast<const HalfWord*>(&b)[probe.half] & probe.mask;
}

// Wide words with one bit set, by bit number.
inline constexpr std::array<Bits128, 128> SingleBits128 = [] {
  std::array<Bits128, 128> bits{};
  for (int bit = 0; bit < 128; ++bit) bits[bit] = Bits128{1} << bit;
  return bits;
}();

// Lowest set bit; b must not be 0 (the builtin lets the compiler rely on it).
inline int LowestBit(std::uint64_t b) { return __builtin_ctzll(b); }
inline int LowestBit(Bits128 b) {
  auto low = static_cast<std::uint64_t>(b);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(b >> 64));
}

// 8x8: 64 bits, eight per column. A line that steps from row to row would
// run from the bottom of one column into the top of the next: such lines
// only ever pass over opponent discs on the inner rows, so those steps see
// the opponent's discs through the inner-row mask and cannot wrap.
struct Layout8 {
  using Bits = std::uint64_t;
  static constexpr int Size = 8;
  static constexpr int Column = 8;
  static constexpr Bits Playing = ~Bits{0};
  static constexpr Bits TopRow = 0x0101010101010101ULL;
  static constexpr Bits BottomRow = TopRow << 7;
  static constexpr Bits Passable(int step) {
    return step == Column || step == -Column ? Playing : ~(TopRow | BottomRow);
  }
  static const BoardGeometry& Geometry() { return Geometry8; }
};

// 10x10: 110 bits of a 128-bit word, eleven per column. The eleventh bit of
// every column is never a cell, so a step that leaves a column lands on it
// or beyond the last column, never on a disc.
struct Layout10 {
  using Bits = Bits128;
  static constexpr int Size = 10;
  static constexpr int Column = 11;
  static constexpr Bits Playing = [] {
    Bits p = 0;
    for (int x = 0; x < Size; ++x) p |= ((Bits{1} << Size) - 1) << (Column * x);
    return p;
  }();
  static constexpr Bits Passable(int) { return Playing; }
  static const BoardGeometry& Geometry() { return Geometry10; }
};

// Moves every bit Step cells along; callers mask the result with discs or
// empty cells, which keeps lines on the board (see the layouts).
template <int Step, class Bits>
inline Bits Shift(Bits b) {
  if constexpr (Step > 0) return b << Step;
  else return b >> -Step;
}

// Empty cells where own encloses a line of opp in the direction Step: the
// line is grown two cells at a time once it is two long.
// The opp discs of those lines, ended by an empty cell or not, are added to lines.
template <class L, int Step>
inline typename L::Bits MovesAlong(typename L::Bits own, typename L::Bits opp, typename L::Bits empty,
                                   typename L::Bits& lines) {
  typename L::Bits inner = opp & L::Passable(Step);
  typename L::Bits run = inner & Shift<Step>(own);
  run |= inner & Shift<Step>(run);
  typename L::Bits pairs = inner & Shift<Step>(inner);
  for (int length = 2; length < L::Size - 2; length += 2) run |= pairs & Shift<2 * Step>(run);
  lines |= run;
  return empty & Shift<Step>(run);
}
template <class L, int Step>
inline typename L::Bits MovesAlong(typename L::Bits own, typename L::Bits opp, typename L::Bits empty) {
  typename L::Bits lines = 0;
  return MovesAlong<L, Step>(own, opp, empty, lines);
}

// Every cell where the side owning own may move.
template <class L>
inline typename L::Bits LegalMoves(typename L::Bits own, typename L::Bits opp) {
  typename L::Bits empty = L::Playing & ~(own | opp);
  constexpr int C = L::Column;
  return MovesAlong<L, 1>(own, opp, empty) | MovesAlong<L, -1>(own, opp, empty) |
         MovesAlong<L, C>(own, opp, empty) | MovesAlong<L, -C>(own, opp, empty) |
         MovesAlong<L, C + 1>(own, opp, empty) | MovesAlong<L, -(C + 1)>(own, opp, empty) |
         MovesAlong<L, C - 1>(own, opp, empty) | MovesAlong<L, -(C - 1)>(own, opp, empty);
}

// The legal moves split by the ray along which they turn discs: byRay[d]
// holds the cells whose move turns a line along Rays::toward[d].
template <class L>
struct MoveSet {
  typename L::Bits all;
  typename L::Bits byRay[8];
  typename L::Bits turnable;  // every disc any of the moves turns lies in here
};

// LegalMoves with the direction of every line kept (see Rays for the order),
// one direction at a time (move_gen.h picks the fastest form).
template <class L>
inline MoveSet<L> LegalMovesByRayScalar(typename L::Bits own, typename L::Bits opp) {
  typename L::Bits empty = L::Playing & ~(own | opp);
  constexpr int C = L::Column;
  MoveSet<L> m;
  m.turnable = 0;
  // A move turns a line toward own along ray d when own lies the other way from the empty cell.
  m.byRay[0] = MovesAlong<L, -1>(own, opp, empty, m.turnable);
  m.byRay[1] = MovesAlong<L, -C>(own, opp, empty, m.turnable);
  m.byRay[2] = MovesAlong<L, -(C + 1)>(own, opp, empty, m.turnable);
  m.byRay[3] = MovesAlong<L, -(C - 1)>(own, opp, empty, m.turnable);
  m.byRay[4] = MovesAlong<L, 1>(own, opp, empty, m.turnable);
  m.byRay[5] = MovesAlong<L, C>(own, opp, empty, m.turnable);
  m.byRay[6] = MovesAlong<L, C + 1>(own, opp, empty, m.turnable);
  m.byRay[7] = MovesAlong<L, C - 1>(own, opp, empty, m.turnable);
  m.all = m.byRay[0] | m.byRay[1] | m.byRay[2] | m.byRay[3] | m.byRay[4] | m.byRay[5] | m.byRay[6] | m.byRay[7];
  return m;
}

// Highest set bit; b must not be 0.
inline int HighestBit(std::uint64_t b) { return 63 - __builtin_clzll(b); }
inline int HighestBit(Bits128 b) {
  auto high = static_cast<std::uint64_t>(b >> 64);
  return high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(static_cast<std::uint64_t>(b));
}

// For every cell and direction, the cells from there to the edge of the
// board: the first four directions run to higher bits, the last four to lower.
template <class L>
struct alignas(64) Rays {
  using Bits = typename L::Bits;
  static constexpr int Cells = L::Column * L::Size;
  Bits toward[Cells][8]{};
  Bits upTo[Cells]{};    // the bits from 0 to the bit number, both included
  Bits around[Cells]{};  // the cell's neighbours
  Bits lines[Cells]{};   // every cell on a line from the cell, the cell left out

  Rays() {
    for (int bit = 0; bit < Cells; ++bit) upTo[bit] = (Bits{2} << bit) - 1;
    constexpr int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int dy[8] = {1, 0, 1, -1, -1, 0, -1, 1};
    for (int x = 0; x < L::Size; ++x)
      for (int y = 0; y < L::Size; ++y)
        for (int d = 0; d < 8; ++d)
          for (int cx = x + dx[d], cy = y + dy[d]; cx >= 0 && cy >= 0 && cx < L::Size && cy < L::Size;
               cx += dx[d], cy += dy[d]) {
            Bits cell = Bits{1} << (L::Column * cx + cy);
            if (toward[L::Column * x + y][d] == 0) around[L::Column * x + y] |= cell;
            toward[L::Column * x + y][d] |= cell;
            lines[L::Column * x + y] |= cell;
          }
  }
};

// Bit number of a board index and back.
template <class L>
inline int BitOfIndex(int index) {
  const BoardGeometry& g = L::Geometry();
  int rel = index - g.first;
  return L::Column * (rel / g.stride) + rel % g.stride;
}
template <class L>
inline int IndexOfBit(int bit) {
  const BoardGeometry& g = L::Geometry();
  return g.first + g.stride * (bit / L::Column) + bit % L::Column;
}
template <class L>
inline typename L::Bits BitAt(int bit) {
  if constexpr (sizeof(typename L::Bits) == 8) return std::uint64_t{1} << bit;
  else return SingleBits128[bit];
}

// What a move turns: the discs, and the sum over the lines it turns of a
// table entry picked by the cell that closes each line (see LineGains).
template <class L>
struct Turned {
  typename L::Bits discs = 0;
  int gain = 0;
};

// The opp discs turned by a disc of own placed on the cell bit: along each
// ray, the discs before the first cell that is not opp's, if that cell is own's.
// lineGain: the table row of the cell bit, or null when no gain is wanted.
template <class L>
inline Turned<L> Flips(const Rays<L>& rays, int bit, typename L::Bits own, typename L::Bits opp,
                       const std::int16_t* lineGain = nullptr) {
  using Bits = typename L::Bits;
  const Bits* ray = rays.toward[bit];
  Turned<L> t;
  // Only lines that start beside the cell can be turned.
  Bits beside = rays.around[bit] & opp;
  if (beside == 0) return t;
  for (int d = 0; d < 4; ++d) {
    if (!(ray[d] & beside)) continue;
    Bits stops = ray[d] & ~opp;
    Bits first = stops & (Bits{0} - stops);
    if (first & own) {
      t.discs |= ray[d] & (first - 1);
      if (lineGain) t.gain += lineGain[LowestBit(first)];
    }
  }
  for (int d = 4; d < 8; ++d) {
    if (!(ray[d] & beside)) continue;
    Bits stops = ray[d] & ~opp;
    if (stops == 0) continue;
    int end = HighestBit(stops);
    if (HasBit(own, end)) {
      t.discs |= ray[d] & ~rays.upTo[end];
      if (lineGain) t.gain += lineGain[end];
    }
  }
  return t;
}


// Flips for a legal move of the set: only the rays that the set says turn
// a line are walked, and each of them ends on a disc of own.
template <class L>
inline Turned<L> FlipsOf(const Rays<L>& rays, const MoveSet<L>& moves, int bit, typename L::Bits opp,
                         const std::int16_t* lineGain = nullptr) {
  using Bits = typename L::Bits;
  const Bits* ray = rays.toward[bit];
  BitProbe move = ProbeOf(bit);
  Turned<L> t;
  for (int d = 0; d < 4; ++d) {
    if (!Has(moves.byRay[d], move)) continue;
    Bits stops = ray[d] & ~opp;
    Bits first = stops & (Bits{0} - stops);
    t.discs |= ray[d] & (first - 1);
    if (lineGain) t.gain += lineGain[LowestBit(first)];
  }
  for (int d = 4; d < 8; ++d) {
    if (!Has(moves.byRay[d], move)) continue;
    int end = HighestBit(ray[d] & ~opp);
    t.discs |= ray[d] & ~rays.upTo[end];
    if (lineGain) t.gain += lineGain[end];
  }
  return t;
}

// For each move of the set in moves, adds to value[bit] the gains of the
// lines it turns (lineGain: the table rows by cell, see Flips): one pass per
// direction over the moves that turn a line that way.
template <class L>
inline void AddLineGains(const Rays<L>& rays, const MoveSet<L>& set, typename L::Bits moves, typename L::Bits opp,
                         const std::int16_t (*lineGain)[Rays<L>::Cells], int* value) {
  for (int d = 0; d < 4; ++d)
    ForEachBit(set.byRay[d] & moves, [&](int bit) {
      value[bit] += lineGain[bit][LowestBit(rays.toward[bit][d] & ~opp)];
      return false;
    });
  for (int d = 4; d < 8; ++d)
    ForEachBit(set.byRay[d] & moves, [&](int bit) {
      value[bit] += lineGain[bit][HighestBit(rays.toward[bit][d] & ~opp)];
      return false;
    });
}

// The discs of one colour of a mailbox board.
template <class L>
typename L::Bits DiscsOf(const Board& board, int side) {
  typename L::Bits discs = 0;
  for (int x = 0; x < L::Size; ++x)
    for (int y = 0; y < L::Size; ++y)
      if (board[CellIndex(L::Geometry(), x, y)] == side) discs |= BitAt<L>(L::Column * x + y);
  return discs;
}
