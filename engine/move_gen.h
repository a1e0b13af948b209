// All legal moves split by ray (LegalMovesByRay): on processors with AVX2,
// several directions at once in vector registers; elsewhere one at a time.
#pragma once

#include "bitboard.h"

#if defined(__x86_64__)
#include <cpuid.h>
// GCC before 13 takes the undefined vectors of its AVX-512 header, once
// inlined, for uninitialised values and warns of them at the header's lines.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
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

// Whether this processor has AVX2 with BMI1/2, LZCNT and POPCNT; asked once.
// LZCNT is read from the extended feature bits (not every compiler's
// feature test knows its name).
inline const bool ModernScalarSupported = [] {
  __builtin_cpu_init();
  unsigned a = 0, b = 0, c = 0, d = 0;
  constexpr unsigned LzcntBit = 1u << 5;
  bool lzcnt = __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & LzcntBit) != 0;
  return lzcnt && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}();

// Whether this processor runs the wide vector forms (AVX-512 with its
// leading-zero count and 16-bit permutes); asked once.
inline const bool WideVectorsSupported = [] {
  __builtin_cpu_init();
  return ModernScalarSupported && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vl");
}();

// Functions that may use AVX-512: called only where it runs.
#define KANTARI_AVX512_FEATURES "avx512f,avx512bw,avx512cd,avx512vl,bmi,bmi2,lzcnt,popcnt"
#define KANTARI_AVX512 __attribute__((target(KANTARI_AVX512_FEATURES)))

// Every function defined between BEGIN and END may use the instructions
// named, the members of templates defined there included.
#define KANTARI_AVX2_FEATURES "avx2,bmi,bmi2,lzcnt,popcnt"
#if defined(__clang__)
#define KANTARI_TARGET_REGION_BEGIN(features) \
  _Pragma(KANTARI_PRAGMA_TEXT(clang attribute push(__attribute__((target(features))), apply_to = function)))
#define KANTARI_TARGET_REGION_END _Pragma("clang attribute pop")
#else
#define KANTARI_TARGET_REGION_BEGIN(features) \
  _Pragma("GCC push_options") _Pragma(KANTARI_PRAGMA_TEXT(GCC target(features)))
#define KANTARI_TARGET_REGION_END _Pragma("GCC pop_options")
#endif
#define KANTARI_PRAGMA_TEXT(text) #text

// 8x8, the eight rays of one cell in the lanes of a register (Rays' order):
// where each line from the cell ends, as Flips finds it.
struct LineEnds8 {
  __m512i ray;    // the ray's cells
  __m512i end;    // bit number of its first cell that is not opp's, or -1
  __m512i first;  // that cell as a bit, or 0
};

[[gnu::always_inline]] KANTARI_AVX512 inline LineEnds8 LineEndsOf(const Rays<Layout8>& rays, int bit, __m512i opp) {
  LineEnds8 e;
  e.ray = _mm512_load_si512(rays.toward[bit]);
  __m512i stops = _mm512_andnot_si512(opp, e.ray);
  // The first four rays run to higher bits: their first stop is the lowest.
  __m512i lowest = _mm512_and_si512(stops, _mm512_sub_epi64(_mm512_setzero_si512(), stops));
  __m512i nearest = _mm512_mask_blend_epi64(0xF0, lowest, stops);
  e.end = _mm512_sub_epi64(_mm512_set1_epi64(63), _mm512_lzcnt_epi64(nearest));
  // A shift by -1 (no stop) leaves no bit.
  e.first = _mm512_sllv_epi64(_mm512_set1_epi64(1), e.end);
  return e;
}

// The sum of the line gains of the lanes in closed, from the cell's table row.
[[gnu::always_inline]] KANTARI_AVX512 inline int LineGainSum8(const LineEnds8& e, __mmask8 closed, const std::int16_t* lineGain) {
  __m512i low = _mm512_loadu_si512(lineGain), high = _mm512_loadu_si512(lineGain + 32);
  __m512i index = _mm512_castsi128_si512(_mm512_cvtepi64_epi16(e.end));
  __m128i gains = _mm512_castsi512_si128(_mm512_maskz_permutex2var_epi16(closed, low, index, high));
  __m128i pairs = _mm_madd_epi16(gains, _mm_set1_epi16(1));
  pairs = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0x4E));
  pairs = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0xB1));
  return _mm_cvtsi128_si32(pairs);
}

// Flips in vector registers, all eight rays at once and without a branch.
[[gnu::always_inline]] KANTARI_AVX512 inline Turned<Layout8> FlipsWide(const Rays<Layout8>& rays, int bit, std::uint64_t own,
                                                std::uint64_t opp, const std::int16_t* lineGain) {
  LineEnds8 e = LineEndsOf(rays, bit, _mm512_set1_epi64(static_cast<long long>(opp)));
  __mmask8 closed = _mm512_test_epi64_mask(e.first, _mm512_set1_epi64(static_cast<long long>(own)));
  // Toward higher bits the line is below its end, toward lower bits above it.
  __m512i below = _mm512_sub_epi64(e.first, _mm512_set1_epi64(1));
  __m512i above = _mm512_sub_epi64(_mm512_setzero_si512(), _mm512_slli_epi64(e.first, 1));
  __m512i line = _mm512_maskz_and_epi64(closed, e.ray, _mm512_mask_blend_epi64(0xF0, below, above));
  Turned<Layout8> t;
  t.discs = static_cast<std::uint64_t>(_mm512_reduce_or_epi64(line));
  if (lineGain) t.gain = LineGainSum8(e, closed, lineGain);
  return t;
}

// Whether own may move on the empty cell bit, and if so the gain of the
// lines it turns (as Flips), without gathering the turned discs.
[[gnu::always_inline]] KANTARI_AVX512 inline bool LineGainWide(const Rays<Layout8>& rays, int bit, std::uint64_t own,
                                                              std::uint64_t opp, const std::int16_t* lineGain,
                                                              int& gain) {
  LineEnds8 e = LineEndsOf(rays, bit, _mm512_set1_epi64(static_cast<long long>(opp)));
  __mmask8 closed = _mm512_test_epi64_mask(e.first, _mm512_set1_epi64(static_cast<long long>(own)));
  // A closed line turns discs when the ray's first cell, beside the move, is opp's.
  auto besideOpp = static_cast<long long>(rays.around[bit] & opp);
  __mmask8 turning = _mm512_mask_test_epi64_mask(closed, e.ray, _mm512_set1_epi64(besideOpp));
  gain = LineGainSum8(e, closed, lineGain);
  return turning != 0;
}

// 8x8, the legal moves and the discs any of them may turn, the eight
// directions in the lanes of one register. A lane rotates its words rather
// than shifting them, so a bit leaving the top of the word enters at the
// bottom; the discs a line in a lane's direction may pass leave out the
// edges that direction runs into or out of, where such a bit lands, so the
// rotation finds the lines a shift would. The moves are split by nothing:
// byRay is left empty.
[[gnu::always_inline]] KANTARI_AVX512 inline MoveSet<Layout8> LegalMovesWide(std::uint64_t own, std::uint64_t opp) {
  using L = Layout8;
  constexpr long long C = L::Column;
  constexpr long long Rows = static_cast<long long>(L::Passable(1));
  constexpr long long Columns = static_cast<long long>(~(0xFFULL | 0xFFULL << 56));
  // Steps 1, C, C + 1, C - 1, then the same backwards, as rotations to the left.
  const __m512i by = _mm512_set_epi64(64 - (C - 1), 64 - (C + 1), 64 - C, 63, C - 1, C + 1, C, 1);
  const __m512i by2 = _mm512_set_epi64(128 - 2 * (C - 1), 128 - 2 * (C + 1), 128 - 2 * C, 62, 2 * (C - 1),
                                       2 * (C + 1), 2 * C, 2);
  const __m512i passable = _mm512_set_epi64(Rows & Columns, Rows & Columns, Columns, Rows, Rows & Columns,
                                            Rows & Columns, Columns, Rows);
  __m512i o = _mm512_set1_epi64(static_cast<long long>(own));
  __m512i inner = _mm512_and_si512(_mm512_set1_epi64(static_cast<long long>(opp)), passable);
  __m512i run = _mm512_and_si512(inner, _mm512_rolv_epi64(o, by));
  run = _mm512_or_si512(run, _mm512_and_si512(inner, _mm512_rolv_epi64(run, by)));
  __m512i pairs = _mm512_and_si512(inner, _mm512_rolv_epi64(inner, by));
  run = _mm512_or_si512(run, _mm512_and_si512(pairs, _mm512_rolv_epi64(run, by2)));
  run = _mm512_or_si512(run, _mm512_and_si512(pairs, _mm512_rolv_epi64(run, by2)));
  __m512i empty = _mm512_set1_epi64(static_cast<long long>(~(own | opp)));
  __m512i moves = _mm512_and_si512(empty, _mm512_rolv_epi64(run, by));
  MoveSet<L> m;
  m.all = static_cast<std::uint64_t>(_mm512_reduce_or_epi64(moves));
  m.turnable = static_cast<std::uint64_t>(_mm512_reduce_or_epi64(run));
  for (auto& ray : m.byRay) ray = 0;
  return m;
}

// The best of score + weights[bit] + the line gains over the legal moves
// in moves, and its bit in top (left as it is when none beats best).
[[gnu::always_inline]] KANTARI_AVX512 inline int BestMoveValueWide(const Rays<Layout8>& rays, std::uint64_t moves,
                                                                   std::uint64_t own, std::uint64_t opp,
                                                                   const std::int16_t* weights,
                                                                   const std::int16_t (*lineGain)[64], int score,
                                                                   int best, int& top) {
  __m512i o = _mm512_set1_epi64(static_cast<long long>(own)), x = _mm512_set1_epi64(static_cast<long long>(opp));
  for (; moves; moves &= moves - 1) {
    int bit = __builtin_ctzll(moves);
    LineEnds8 e = LineEndsOf(rays, bit, x);
    int value = score + weights[bit] + LineGainSum8(e, _mm512_test_epi64_mask(e.first, o), lineGain[bit]);
    if (value > best) {
      best = value;
      top = bit;
    }
  }
  return best;
}

// 10x10, the eight rays of one cell in two registers (rays 0-3, then 4-7),
// one ray to a 128-bit lane (its low half, then its high half): where each
// line from the cell ends, as Flips finds it.
struct LineEnds10 {
  __m512i ray[2];    // the rays' cells
  __m512i first[2];  // the first cell that is not opp's as a bit, in the half that holds it; 0 elsewhere
  __m512i end[2];    // in the half holding first, its bit number (0 to 127); anything elsewhere
  __mmask8 lowFirst;   // rays 0-3: every low half, and the high halves whose low half has no stop
  __mmask8 highEmpty;  // rays 4-7: the high halves without a stop
};

// A wide word in every 128-bit lane.
[[gnu::always_inline]] KANTARI_AVX512 inline __m512i WideWordEverywhere(Bits128 b) {
  return _mm512_broadcast_i32x4(_mm_set_epi64x(static_cast<long long>(static_cast<std::uint64_t>(b >> 64)),
                                               static_cast<long long>(static_cast<std::uint64_t>(b))));
}

// The halves of the 128-bit lanes: dwords 0-1 (Low) or 2-3 (High) of each lane.
constexpr __mmask16 LowHalves = 0x3333, HighHalves = 0xCCCC;

// Each half sees the other half of its lane where mask has its dwords, 0 elsewhere.
[[gnu::always_inline]] KANTARI_AVX512 inline __m512i OtherHalf(__mmask16 mask, __m512i x) {
  return _mm512_maskz_shuffle_epi32(mask, x, _MM_PERM_BADC);
}

[[gnu::always_inline]] KANTARI_AVX512 inline LineEnds10 LineEndsOf(const Rays<Layout10>& rays, int bit, __m512i opp) {
  // The bit number of a half's top bit, less its leading zeros.
  const __m512i top = _mm512_set_epi64(127, 63, 127, 63, 127, 63, 127, 63);
  LineEnds10 e;
  e.ray[0] = _mm512_load_si512(rays.toward[bit]);
  e.ray[1] = _mm512_load_si512(rays.toward[bit] + 4);
  __m512i stops = _mm512_andnot_si512(opp, e.ray[0]);
  // The first four rays run to higher bits: their first stop is the lowest,
  // in the high half only when the low half has none.
  __m512i below = OtherHalf(HighHalves, stops);
  e.lowFirst = _mm512_testn_epi64_mask(below, below);
  __m512i lowest = _mm512_and_si512(stops, _mm512_sub_epi64(_mm512_setzero_si512(), stops));
  e.first[0] = _mm512_maskz_mov_epi64(e.lowFirst, lowest);
  e.end[0] = _mm512_sub_epi64(top, _mm512_lzcnt_epi64(e.first[0]));
  // The last four run to lower bits: the highest, in the low half only when
  // the high half has none.
  stops = _mm512_andnot_si512(opp, e.ray[1]);
  __m512i above = OtherHalf(LowHalves, stops);
  __mmask8 highFirst = _mm512_testn_epi64_mask(above, above);
  e.highEmpty = _mm512_mask_testn_epi64_mask(0xAA, stops, stops);
  __m512i zeros = _mm512_lzcnt_epi64(stops);
  // A shift by 64 (no stop in the half) leaves no bit.
  __m512i highest = _mm512_sllv_epi64(_mm512_set1_epi64(1), _mm512_sub_epi64(_mm512_set1_epi64(63), zeros));
  e.first[1] = _mm512_maskz_mov_epi64(highFirst, highest);
  e.end[1] = _mm512_sub_epi64(top, zeros);
  return e;
}

// The halves of the lanes where first is own's: both halves of such a lane.
[[gnu::always_inline]] KANTARI_AVX512 inline __mmask8 ClosedLanes(__m512i first, __m512i own) {
  __m512i closed = _mm512_and_si512(first, own);
  closed = _mm512_or_si512(closed, _mm512_shuffle_epi32(closed, _MM_PERM_BADC));
  return _mm512_test_epi64_mask(closed, closed);
}

// The halves holding a first that is own's, rays 0-3 in the low byte.
[[gnu::always_inline]] KANTARI_AVX512 inline __mmask16 ClosedHalves(const LineEnds10& e, __m512i own) {
  return _mm512_kunpackb(_mm512_test_epi64_mask(e.first[1], own), _mm512_test_epi64_mask(e.first[0], own));
}

// The sum of the line gains of the rays closed (bit d: ray d's lane holds
// first in the half where closed has its bit), from the cell's table row of
// 110 entries; nothing past the row is read.
[[gnu::always_inline]] KANTARI_AVX512 inline int LineGainSum10(const LineEnds10& e, __mmask16 closed,
                                                               const std::int16_t* lineGain) {
  // The low word of each half, rays 0-3 then 4-7: one word per half.
  const __m512i lowWords = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 56, 52, 48, 44, 40,
                                            36, 32, 28, 24, 20, 16, 12, 8, 4, 0);
  __m512i index = _mm512_permutex2var_epi16(e.end[0], lowWords, e.end[1]);
  __m512i rows0 = _mm512_loadu_si512(lineGain), rows1 = _mm512_loadu_si512(lineGain + 32);
  __m512i rows2 = _mm512_loadu_si512(lineGain + 64);
  __m512i rows3 = _mm512_maskz_loadu_epi16((__mmask32{1} << (Rays<Layout10>::Cells - 96)) - 1, lineGain + 96);
  __m512i low = _mm512_maskz_permutex2var_epi16(closed, rows0, index, rows1);
  __m512i high = _mm512_maskz_permutex2var_epi16(closed, rows2, index, rows3);
  __mmask32 upper = _mm512_test_epi16_mask(index, _mm512_set1_epi16(64));
  __m256i gains = _mm512_castsi512_si256(_mm512_mask_blend_epi16(upper, low, high));
  __m256i pairs = _mm256_madd_epi16(gains, _mm256_set1_epi16(1));
  __m128i quads = _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
  quads = _mm_add_epi32(quads, _mm_shuffle_epi32(quads, 0x4E));
  quads = _mm_add_epi32(quads, _mm_shuffle_epi32(quads, 0xB1));
  return _mm_cvtsi128_si32(quads);
}

// Flips in vector registers, all eight rays at once and without a branch.
[[gnu::always_inline]] KANTARI_AVX512 inline Turned<Layout10> FlipsWide(const Rays<Layout10>& rays, int bit,
                                                                        Bits128 own, Bits128 opp,
                                                                        const std::int16_t* lineGain) {
  LineEnds10 e = LineEndsOf(rays, bit, WideWordEverywhere(opp));
  __m512i o = WideWordEverywhere(own);
  const __m512i ones = _mm512_set1_epi64(-1);
  // Toward higher bits the line is below first: first - 1 over the lane,
  // whose high half is 0 when first is in the low one.
  __m512i below = _mm512_maskz_add_epi64(e.lowFirst, e.first[0], ones);
  __m512i up = _mm512_maskz_and_epi64(ClosedLanes(e.first[0], o), e.ray[0], below);
  // Toward lower bits it is above first: -2 * first over the lane, whose
  // high half is all ones when first is in the low one.
  __m512i above = _mm512_sub_epi64(_mm512_setzero_si512(), _mm512_slli_epi64(e.first[1], 1));
  above = _mm512_mask_mov_epi64(above, e.highEmpty, ones);
  __m512i down = _mm512_maskz_and_epi64(ClosedLanes(e.first[1], o), e.ray[1], above);
  __m512i line = _mm512_or_si512(up, down);
  __m256i half = _mm256_or_si256(_mm512_castsi512_si256(line), _mm512_extracti64x4_epi64(line, 1));
  __m128i word = _mm_or_si128(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
  Turned<Layout10> t;
  t.discs = (Bits128{static_cast<std::uint64_t>(_mm_extract_epi64(word, 1))} << 64) |
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(word));
  if (lineGain) t.gain = LineGainSum10(e, ClosedHalves(e, o), lineGain);
  return t;
}

// The best of score + weights[bit] + the line gains over the legal moves
// in moves, and its bit in top (left as it is when none beats best).
[[gnu::always_inline]] KANTARI_AVX512 inline int BestMoveValueWide(const Rays<Layout10>& rays, Bits128 moves,
                                                                   Bits128 own, Bits128 opp, const std::int16_t* weights,
                                                                   const std::int16_t (*lineGain)[Rays<Layout10>::Cells],
                                                                   int score, int best, int& top) {
  __m512i o = WideWordEverywhere(own), x = WideWordEverywhere(opp);
  int at = top;
  // Walked half by half here rather than by ForEachBit: a lambda would not
  // take this function's instruction sets.
  for (int half = 0; half < 2; ++half)
    for (auto rest = static_cast<std::uint64_t>(moves >> (64 * half)); rest; rest &= rest - 1) {
      int bit = 64 * half + __builtin_ctzll(rest);
      LineEnds10 e = LineEndsOf(rays, bit, x);
      int value = score + weights[bit] + LineGainSum10(e, ClosedHalves(e, o), lineGain[bit]);
      // Without a branch: which move is best is hard to foresee.
      bool better = value > best;
      best = better ? value : best;
      at = better ? bit : at;
    }
  top = at;
  return best;
}
#endif

template <class L>
inline MoveSet<L> LegalMovesByRay(typename L::Bits own, typename L::Bits opp) {
#ifdef KANTARI_VECTOR_MOVES
  if (VectorMovesSupported) return LegalMovesByRayVector(own, opp);
#endif
  return LegalMovesByRayScalar<L>(own, opp);
}
