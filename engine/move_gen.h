// All legal moves split by ray (LegalMovesByRay): on processors with AVX2,
// several directions at once in vector registers; elsewhere one at a time.
#pragma once

#include "bitboard.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define KANTARI_VECTOR_MOVES 1
#endif

#ifdef KANTARI_VECTOR_MOVES

// Whether this processor runs the vector forms; asked once.
inline const bool VectorMovesSupported = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// Functions that may use AVX2: called only where it runs.
#define KANTARI_AVX2 __attribute__((target("avx2")))

// Every bit of each lane moved by that lane's count: toward higher bits
// (Up) or lower ones. Wide: each 128-bit half of the register is one word,
// the bits leaving its low half entering its high half, and back.
template <bool Wide, bool Up>
KANTARI_AVX2 inline __m256i ShiftLanes(__m256i x, __m256i by) {
  if constexpr (!Wide) {
    return Up ? _mm256_sllv_epi64(x, by) : _mm256_srlv_epi64(x, by);
  } else {
    __m256i rest = _mm256_sub_epi64(_mm256_set1_epi64x(64), by);
    if constexpr (Up)
      return _mm256_or_si256(_mm256_sllv_epi64(x, by), _mm256_srlv_epi64(_mm256_slli_si256(x, 8), rest));
    else
      return _mm256_or_si256(_mm256_srlv_epi64(x, by), _mm256_sllv_epi64(_mm256_srli_si256(x, 8), rest));
  }
}

// Lines of opp enclosed by own, grown along each lane's step as MovesAlong
// does (by: the steps, by2: twice them); the moves are the empty cells one
// step past a line, the opp discs of the lines are added to lines.
template <int Size, bool Wide, bool Up>
KANTARI_AVX2 inline __m256i VectorMovesAlong(__m256i own, __m256i inner, __m256i empty, __m256i& lines, __m256i by,
                                             __m256i by2) {
  __m256i run = _mm256_and_si256(inner, ShiftLanes<Wide, Up>(own, by));
  run = _mm256_or_si256(run, _mm256_and_si256(inner, ShiftLanes<Wide, Up>(run, by)));
  __m256i pairs = _mm256_and_si256(inner, ShiftLanes<Wide, Up>(inner, by));
  for (int length = 2; length < Size - 2; length += 2)
    run = _mm256_or_si256(run, _mm256_and_si256(pairs, ShiftLanes<Wide, Up>(run, by2)));
  lines = _mm256_or_si256(lines, run);
  return _mm256_and_si256(empty, ShiftLanes<Wide, Up>(run, by));
}

// 8x8: the four lanes hold the steps 1, Column, Column + 1 and Column - 1.
KANTARI_AVX2 inline MoveSet<Layout8> LegalMovesByRayVector(std::uint64_t own, std::uint64_t opp) {
  using L = Layout8;
  constexpr long long C = L::Column, edge = static_cast<long long>(L::Passable(1));
  const __m256i steps = _mm256_set_epi64x(C - 1, C + 1, C, 1);
  const __m256i steps2 = _mm256_add_epi64(steps, steps);
  const __m256i passable = _mm256_set_epi64x(edge, edge, -1, edge);
  __m256i o = _mm256_set1_epi64x(static_cast<long long>(own));
  __m256i inner = _mm256_and_si256(_mm256_set1_epi64x(static_cast<long long>(opp)), passable);
  __m256i empty = _mm256_set1_epi64x(static_cast<long long>(~(own | opp)));
  __m256i lines = _mm256_setzero_si256();
  __m256i toHigher = VectorMovesAlong<L::Size, false, true>(o, inner, empty, lines, steps, steps2);
  __m256i toLower = VectorMovesAlong<L::Size, false, false>(o, inner, empty, lines, steps, steps2);
  MoveSet<L> m;
  // A move whose line runs to lower bits turns it toward higher ones (Rays' order).
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.byRay), toLower);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.byRay + 4), toHigher);
  alignas(32) std::uint64_t part[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(part), _mm256_or_si256(toLower, toHigher));
  m.all = part[0] | part[1] | part[2] | part[3];
  _mm256_store_si256(reinterpret_cast<__m256i*>(part), lines);
  m.turnable = part[0] | part[1] | part[2] | part[3];
  return m;
}

// A wide word in both 128-bit lanes.
KANTARI_AVX2 inline __m256i WideWordTwice(Bits128 b) {
  auto low = static_cast<long long>(static_cast<std::uint64_t>(b));
  auto high = static_cast<long long>(static_cast<std::uint64_t>(b >> 64));
  return _mm256_set_epi64x(high, low, high, low);
}

// 10x10: a register holds two wide words (low half first), each moved by its
// own step.
KANTARI_AVX2 inline MoveSet<Layout10> LegalMovesByRayVector(Bits128 own, Bits128 opp) {
  using L = Layout10;
  constexpr long long C = L::Column;
  // Steps of the two words: (1, Column) and (Column + 1, Column - 1).
  const __m256i stepsA = _mm256_set_epi64x(C, C, 1, 1), stepsB = _mm256_set_epi64x(C - 1, C - 1, C + 1, C + 1);
  const __m256i stepsA2 = _mm256_add_epi64(stepsA, stepsA), stepsB2 = _mm256_add_epi64(stepsB, stepsB);
  __m256i o = WideWordTwice(own), inner = WideWordTwice(opp), empty = WideWordTwice(L::Playing & ~(own | opp));
  __m256i lines = _mm256_setzero_si256();
  __m256i higherA = VectorMovesAlong<L::Size, true, true>(o, inner, empty, lines, stepsA, stepsA2);
  __m256i higherB = VectorMovesAlong<L::Size, true, true>(o, inner, empty, lines, stepsB, stepsB2);
  __m256i lowerA = VectorMovesAlong<L::Size, true, false>(o, inner, empty, lines, stepsA, stepsA2);
  __m256i lowerB = VectorMovesAlong<L::Size, true, false>(o, inner, empty, lines, stepsB, stepsB2);
  MoveSet<L> m;
  // Bits128 in memory is its low half then its high half, as in a register's 128-bit lane.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.byRay), lowerA);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.byRay + 2), lowerB);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.byRay + 4), higherA);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(m.byRay + 6), higherB);
  alignas(32) Bits128 part[2];
  _mm256_store_si256(reinterpret_cast<__m256i*>(part),
                     _mm256_or_si256(_mm256_or_si256(lowerA, lowerB), _mm256_or_si256(higherA, higherB)));
  m.all = part[0] | part[1];
  _mm256_store_si256(reinterpret_cast<__m256i*>(part), lines);
  m.turnable = part[0] | part[1];
  return m;
}

#endif

template <class L>
inline MoveSet<L> LegalMovesByRay(typename L::Bits own, typename L::Bits opp) {
#ifdef KANTARI_VECTOR_MOVES
  if (VectorMovesSupported) return LegalMovesByRayVector(own, opp);
#endif
  return LegalMovesByRayScalar<L>(own, opp);
}
