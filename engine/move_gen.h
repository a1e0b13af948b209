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

// Everything up to the matching pop may use AVX2: called only where it runs.
#pragma GCC push_options
#pragma GCC target("avx2")

// Lines of opp enclosed by own, grown along four directions at once (one per
// 64-bit lane), as MovesAlong does: shift(x, n) moves every lane's bits n
// steps of that lane's direction; the moves are the empty cells one step
// past a line, the opp discs of the lines are added to lines.
template <int Size, class Shift>
inline __m256i VectorMovesAlong(__m256i own, __m256i inner, __m256i empty,
                                                               __m256i& lines, Shift shift) {
  __m256i run = _mm256_and_si256(inner, shift(own, 1));
  run = _mm256_or_si256(run, _mm256_and_si256(inner, shift(run, 1)));
  __m256i pairs = _mm256_and_si256(inner, shift(inner, 1));
  for (int length = 2; length < Size - 2; length += 2) run = _mm256_or_si256(run, _mm256_and_si256(pairs, shift(run, 2)));
  lines = _mm256_or_si256(lines, run);
  return _mm256_and_si256(empty, shift(run, 1));
}

// 8x8: the four lanes hold the steps 1, Column, Column + 1 and Column - 1.
inline MoveSet<Layout8> LegalMovesByRayVector(std::uint64_t own, std::uint64_t opp) {
  using L = Layout8;
  constexpr long long C = L::Column, edge = static_cast<long long>(L::Passable(1));
  const __m256i steps = _mm256_set_epi64x(C - 1, C + 1, C, 1);
  const __m256i steps2 = _mm256_add_epi64(steps, steps);
  const __m256i passable = _mm256_set_epi64x(edge, edge, -1, edge);
  __m256i o = _mm256_set1_epi64x(static_cast<long long>(own));
  __m256i inner = _mm256_and_si256(_mm256_set1_epi64x(static_cast<long long>(opp)), passable);
  __m256i empty = _mm256_set1_epi64x(static_cast<long long>(~(own | opp)));
  __m256i lines = _mm256_setzero_si256();
  auto up = [&](__m256i x, int n) { return _mm256_sllv_epi64(x, n == 1 ? steps : steps2); };
  auto down = [&](__m256i x, int n) { return _mm256_srlv_epi64(x, n == 1 ? steps : steps2); };
  __m256i toHigher = VectorMovesAlong<L::Size>(o, inner, empty, lines, up);
  __m256i toLower = VectorMovesAlong<L::Size>(o, inner, empty, lines, down);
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
inline __m256i WideWordTwice(Bits128 b) {
  auto low = static_cast<long long>(static_cast<std::uint64_t>(b));
  auto high = static_cast<long long>(static_cast<std::uint64_t>(b >> 64));
  return _mm256_set_epi64x(high, low, high, low);
}

// 10x10: a register holds two wide words (low half first), each moved by its
// own step; the bits leaving a low half enter the high half beside it.
inline MoveSet<Layout10> LegalMovesByRayVector(Bits128 own, Bits128 opp) {
  using L = Layout10;
  constexpr long long C = L::Column;
  // Steps of the two words: (1, Column) and (Column + 1, Column - 1).
  const __m256i stepsA = _mm256_set_epi64x(C, C, 1, 1), stepsB = _mm256_set_epi64x(C - 1, C - 1, C + 1, C + 1);
  const __m256i sixtyFour = _mm256_set1_epi64x(64);
  auto up = [&](__m256i steps) {
    return [&, steps](__m256i x, int n) {
      __m256i by = n == 1 ? steps : _mm256_add_epi64(steps, steps);
      __m256i carry = _mm256_srlv_epi64(_mm256_slli_si256(x, 8), _mm256_sub_epi64(sixtyFour, by));
      return _mm256_or_si256(_mm256_sllv_epi64(x, by), carry);
    };
  };
  auto down = [&](__m256i steps) {
    return [&, steps](__m256i x, int n) {
      __m256i by = n == 1 ? steps : _mm256_add_epi64(steps, steps);
      __m256i borrow = _mm256_sllv_epi64(_mm256_srli_si256(x, 8), _mm256_sub_epi64(sixtyFour, by));
      return _mm256_or_si256(_mm256_srlv_epi64(x, by), borrow);
    };
  };
  __m256i o = WideWordTwice(own), inner = WideWordTwice(opp), empty = WideWordTwice(L::Playing & ~(own | opp));
  __m256i lines = _mm256_setzero_si256();
  __m256i higherA = VectorMovesAlong<L::Size>(o, inner, empty, lines, up(stepsA));
  __m256i higherB = VectorMovesAlong<L::Size>(o, inner, empty, lines, up(stepsB));
  __m256i lowerA = VectorMovesAlong<L::Size>(o, inner, empty, lines, down(stepsA));
  __m256i lowerB = VectorMovesAlong<L::Size>(o, inner, empty, lines, down(stepsB));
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

#pragma GCC pop_options

#endif

template <class L>
inline MoveSet<L> LegalMovesByRay(typename L::Bits own, typename L::Bits opp) {
#ifdef KANTARI_VECTOR_MOVES
  if (VectorMovesSupported) return LegalMovesByRayVector(own, opp);
#endif
  return LegalMovesByRayScalar<L>(own, opp);
}
