/*
 * Owns the four global surfaces, which are the two border strips, the frame sheet and the work
 * surface, together with the pixel operations on them. Surfaces are filled from planar resources.
 * For the large board the frame sheet is scaled by spreading each source pixel over a 2 x 2 group
 * of destination pixels with weights 4, 1, 1 and 1. BlitToWork takes the source's row length from
 * PictureHeader.biWidth, so SetPictureSize must be called with the source's width before each
 * blit. Every pixel access pairs MemBlock::Pixels with Unlock.
 */
#include "grholder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "unpacker.h"

MemBlock* BorderH = nullptr;
MemBlock* BorderV = nullptr;
MemBlock* FrameSheet = nullptr;
MemBlock* WorkSurface = nullptr;
std::int32_t SheetWidth = 0, SheetHeight = 0, WorkWidth = 0, WorkHeight = 0;

// Only biWidth and biHeight ever change, through SetPictureSize. BlitToWork reads biWidth as the
// row length of its source.
BitmapInfoHeader PictureHeader = {40, 0, 0, 1, 32, 0, 0, 0, 0, 0, 0};

namespace {

constexpr int BorderHWidth = 530, BorderHHeight = 80;
constexpr int BorderVWidth = 80, BorderVHeight = 490;

// An out-of-range style falls back to the nearest of the three sheets.
int ClampStyle(int style) { return std::clamp(style, 0, 2); }

std::size_t SurfaceBytes(int width, int height) {
  // A zero or negative size gives an empty block, which has no pixels to write.
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// A surface filled from a planar resource; nothing is kept when unpacking throws.
MemBlock* LoadPlanarSurface(const char* name, int width, int height) {
  // The unique_ptr frees the block if UnpackPlanarTo32 throws, and release then hands it to the
  // caller's global.
  auto block = std::make_unique<MemBlock>(SurfaceBytes(width, height));
  if (std::uint32_t* pixels = block->Pixels()) UnpackPlanarTo32(name, pixels, width, height);
  // Unlock is called even when Pixels returned null.
  block->Unlock();
  return block.release();
}

// Rounds to the nearest integer, ties to even (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The destination cell pair (round(f), round(f + half)) for each source line.
std::vector<std::pair<int, int>> ScaledPositions(int count, float step) {
  std::vector<std::pair<int, int>> positions(static_cast<std::size_t>(count));
  const float half = step / 2;
  float f = 0;
  for (auto& p : positions) {
    // With step 1.5 the half step is 0.75, and the pairs come out as (0,1), (2,2), (3,4) and
    // (4,5), because ties round to even: 1.5 rounds to 2 and 4.5 rounds to 4.
    p = {RoundEven(f), RoundEven(double(f) + double(half))};
    f = f + step;
  }
  return positions;
}

// Four 16-bit counters per destination pixel: the sums of bytes 0, 1, 2 and a weight.
struct Accumulator {
  std::uint16_t sum[3];
  std::uint16_t weight;
};

void Accumulate(Accumulator& a, std::uint32_t pixel, std::uint16_t times) {
  // Each sum and the weight wrap at 16 bits through the casts.
  a.sum[0] = static_cast<std::uint16_t>(a.sum[0] + times * (pixel & 0xFF));
  a.sum[1] = static_cast<std::uint16_t>(a.sum[1] + times * ((pixel >> 8) & 0xFF));
  a.sum[2] = static_cast<std::uint16_t>(a.sum[2] + times * ((pixel >> 16) & 0xFF));
  a.weight = static_cast<std::uint16_t>(a.weight + times);
}

using Positions = std::vector<std::pair<int, int>>;

// The largest weight an entry can collect on the packed path (see FitsPackedCounters).
constexpr unsigned PackedWeightLimit = 175;

// The four counters of an entry side by side in one 64-bit word (byte 0, 1, 2,
// weight), so one addition updates all of them.
std::uint64_t Spread(std::uint32_t pixel) {
  // Each counter gets its own 16-bit lane, and the weight lane starts at 1. Shifting the whole
  // word left by 2 therefore multiplies every lane, weight included, by 4.
  return std::uint64_t(pixel & 0xFF) | std::uint64_t((pixel >> 8) & 0xFF) << 16 |
         std::uint64_t((pixel >> 16) & 0xFF) << 32 | std::uint64_t(1) << 48;
}

int LargestPosition(const Positions& positions) {
  int largest = 0;
  for (const auto& [p0, p1] : positions) largest = std::max({largest, p0, p1});
  return largest;
}

// Whether the packed counters give exactly the 16-bit results: every position
// stays within the accumulator, and with steps of at least 1/4 no more than
// five source lines round to one destination line, so an entry's weight stays
// at most 4 × 25 + 3 × 25 = 175 and no counter passes 16 bits (175 × 255 < 65536).
bool FitsPackedCounters(const Positions& columns, const Positions& rows, int sw, int sh, int dw, int dh) {
  return LargestPosition(columns) <= dw && LargestPosition(rows) <= dh && sw <= 4 * dw && sh <= 4 * dh;
}

void ScalePacked(const std::uint32_t* src, std::uint32_t* dst, int sw, int sh, int dw, int dh,
                 const Positions& columns, const Positions& rows) {
  std::vector<std::uint64_t> acc(static_cast<std::size_t>(dw + 1) * static_cast<std::size_t>(dh + 1));
  for (int j = 0; j < sh; ++j) {
    // Entry (x, y) is acc[y * dw + x], the same layout the fallback path uses in at().
    std::uint64_t* row0 = acc.data() + static_cast<std::size_t>(rows[j].first) * dw;
    std::uint64_t* row1 = acc.data() + static_cast<std::size_t>(rows[j].second) * dw;
    const std::uint32_t* line = src + static_cast<std::size_t>(j) * sw;
    for (int i = 0; i < sw; ++i) {
      const auto [x0, x1] = columns[i];
      const std::uint64_t v = Spread(line[i]);
      // These are the same 4/1/1/1 weights as in Accumulate. When x0 equals x1 and the rows match,
      // one entry collects 7. No carry crosses into the next lane while every lane stays below
      // 2^16.
      row0[x0] += v << 2;
      row1[x1] += v;
      row1[x0] += v;
      row0[x1] += v;
    }
  }
  // Division by multiplication: with m = 2^32 / w + 1, (s × m) >> 32 equals s / w
  // for every s below 2^16 (the error s × (m − 2^32 / w) / 2^32 stays under 1 / w).
  std::uint64_t reciprocal[PackedWeightLimit + 1] = {0};
  // For w = 7, m = 613566757. A sum of 1785 (7 × 255) gives (1785 × m) >> 32 = 255.
  for (unsigned w = 1; w <= PackedWeightLimit; ++w) reciprocal[w] = (std::uint64_t(1) << 32) / w + 1;
  const std::size_t count = static_cast<std::size_t>(dw) * dh;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint64_t a = acc[k];
    // Weight 0 picks reciprocal[0] = 0, so a destination pixel no source pixel reached comes out
    // black.
    const std::uint64_t m = reciprocal[std::min<unsigned>(static_cast<unsigned>(a >> 48), PackedWeightLimit)];
    // The weight lane is dropped, which leaves byte 3 zero, as on the fallback path.
    dst[k] = std::uint32_t(((a & 0xFFFF) * m) >> 32) | std::uint32_t((((a >> 16) & 0xFFFF) * m) >> 32) << 8 |
             std::uint32_t((((a >> 32) & 0xFFFF) * m) >> 32) << 16;
  }
}

// The part [lo, hi) of a run of `length` starting at a and b that lies inside
// both [0, limitA) and [0, limitB).
bool ClipRun(int a, int b, int length, int limitA, int limitB, int& lo, int& hi) {
  // For a = -3, b = 5, a length of 10 and limits 8 and 12, lo = 3 and hi = min(10, 11, 7) = 7, so
  // offsets 3 to 6 are copied.
  lo = std::max({0, -a, -b});
  hi = std::min({length, limitA - a, limitB - b});
  return lo < hi;
}

}  // namespace

// 15 or 20 columns, which matches the last frame column of 14 or 19 kept in BoardLook.
int FrameColumns(int style) { return ClampStyle(style) == 1 ? 15 : 20; }

void LoadBorders() {
  // Each border is loaded only once, and later calls keep the existing block.
  if (!BorderV) BorderV = LoadPlanarSurface("BORDR_V", BorderVWidth, BorderVHeight);
  if (!BorderH) BorderH = LoadPlanarSurface("BORDR_H", BorderHWidth, BorderHHeight);
}

// Builds the sheet without touching any global. InstallFrameSet swaps the result in later.
PreparedSheet PrepareFrameSet(int style, bool largeBoard) {
  static const char* const Names[] = {"ANIM_B1", "ANIM_B2", "ANIM_B3"};
  const char* name = Names[ClampStyle(style)];
  const int width = FrameColumns(style) * SmallCell;
  const int height = SheetRows * SmallCell;
  PreparedSheet prepared;
  if (!largeBoard) {
    prepared.sheet = std::make_unique<MemBlock>(SurfaceBytes(width, height));
    if (std::uint32_t* pixels = prepared.sheet->Pixels()) UnpackPlanarTo32(name, pixels, width, height);
    prepared.sheet->Unlock();
    prepared.width = width;
    prepared.height = height;
    return prepared;
  }
  const int scaledWidth = FrameColumns(style) * LargeCell;
  const int scaledHeight = SheetRows * LargeCell;
  std::vector<std::uint32_t> full(static_cast<std::size_t>(width) * height);
  // The whole small-cell sheet is unpacked into a temporary buffer and then scaled into the block,
  // so both exist at the same time.
  UnpackPlanarTo32(name, full.data(), width, height);
  prepared.sheet = std::make_unique<MemBlock>(SurfaceBytes(scaledWidth, scaledHeight));
  if (std::uint32_t* pixels = prepared.sheet->Pixels())
    ScaleSheet(full.data(), pixels, width, height, scaledWidth, scaledHeight);
  prepared.sheet->Unlock();
  prepared.width = scaledWidth;
  prepared.height = scaledHeight;
  return prepared;
}

void InstallFrameSet(PreparedSheet&& prepared) {
  // Deleting null does nothing, so the first installation works too.
  delete FrameSheet;
  FrameSheet = prepared.sheet.release();
  SheetWidth = prepared.width;
  SheetHeight = prepared.height;
}

void LoadFrameSet(int style, bool largeBoard) {
  delete FrameSheet;
  FrameSheet = nullptr;
  InstallFrameSet(PrepareFrameSet(style, largeBoard));
}

void ScaleSheet(const std::uint32_t* src, std::uint32_t* dst, int sw, int sh, int dw, int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // The scale factor is computed in double and then narrowed to float, which is the type
  // ScaledPositions steps with.
  const auto columns = ScaledPositions(sw, static_cast<float>(double(dw) / sw));
  const auto rows = ScaledPositions(sh, static_cast<float>(double(dh) / sh));
  // The packed path is taken only when FitsPackedCounters allows it. Otherwise every counter is
  // kept on its own and each entry is bounds-checked.
  if (FitsPackedCounters(columns, rows, sw, sh, dw, dh)) {
    ScalePacked(src, dst, sw, sh, dw, dh, columns, rows);
    return;
  }
  const std::size_t entries = static_cast<std::size_t>(dw + 1) * static_cast<std::size_t>(dh + 1);
  std::vector<Accumulator> acc(entries);
  auto at = [&](int x, int y) -> Accumulator* {
    std::size_t k = static_cast<std::size_t>(y) * dw + static_cast<std::size_t>(x);
    // A position past the accumulator array is dropped instead of written.
    return k < entries ? &acc[k] : nullptr;
  };
  for (int j = 0; j < sh; ++j) {
    const auto [y0, y1] = rows[j];
    const std::uint32_t* line = src + static_cast<std::size_t>(j) * sw;
    for (int i = 0; i < sw; ++i) {
      const auto [x0, x1] = columns[i];
      const std::uint32_t pixel = line[i];
      if (Accumulator* a = at(x0, y0)) Accumulate(*a, pixel, 4);
      if (Accumulator* a = at(x1, y1)) Accumulate(*a, pixel, 1);
      if (Accumulator* a = at(x0, y1)) Accumulate(*a, pixel, 1);
      if (Accumulator* a = at(x1, y0)) Accumulate(*a, pixel, 1);
    }
  }
  const std::size_t count = static_cast<std::size_t>(dw) * dh;
  for (std::size_t k = 0; k < count; ++k) {
    const Accumulator& a = acc[k];
    // A destination pixel that no source pixel reached is set to black.
    if (a.weight == 0) {
      dst[k] = 0;
      continue;
    }
    dst[k] = std::uint32_t(a.sum[0] / a.weight) | (std::uint32_t(a.sum[1] / a.weight) << 8) |
             (std::uint32_t(a.sum[2] / a.weight) << 16);
  }
}

void AllocWorkSurface(int width, int height) {
  delete WorkSurface;
  WorkSurface = new MemBlock(SurfaceBytes(width, height));
  // A negative size is stored as 0, so blits and lines are then clipped away entirely.
  WorkWidth = std::max(width, 0);
  WorkHeight = std::max(height, 0);
}

void SetPictureSize(int width, int height) {
  PictureHeader.biWidth = width;
  PictureHeader.biHeight = height;
}

void BlitToWork(int dx, int dy, int width, int height, int sx, int sy, MemBlock& source) {
  if (!WorkSurface) return;
  const int sourceWidth = PictureHeader.biWidth;
  if (sourceWidth <= 0) return;
  // The row count comes from the block's byte size. A 530 x 80 strip holds 169600 bytes, and
  // 169600 / 4 / 530 = 80.
  const int sourceRows = static_cast<int>(source.Size() / 4 / static_cast<std::size_t>(sourceWidth));
  int col0, col1, row0, row1;
  // Columns are clipped against both the work surface width and the source width, and rows against
  // both heights, before anything is copied.
  if (!ClipRun(dx, sx, width, WorkWidth, sourceWidth, col0, col1)) return;
  if (!ClipRun(dy, sy, height, WorkHeight, sourceRows, row0, row1)) return;
  const std::uint32_t* from = source.Pixels();
  std::uint32_t* to = WorkSurface->Pixels();
  if (from && to) {
    for (int r = row0; r < row1; ++r) {
      const std::uint32_t* s = from + static_cast<std::size_t>(sy + r) * sourceWidth + (sx + col0);
      std::uint32_t* d = to + static_cast<std::size_t>(dy + r) * WorkWidth + (dx + col0);
      std::memmove(d, s, static_cast<std::size_t>(col1 - col0) * 4);
    }
  }
  // Both blocks are unlocked even when either pointer was null.
  source.Unlock();
  WorkSurface->Unlock();
}

void WorkHLine(int x1, int x2, int y, std::uint32_t colour) {
  if (!WorkSurface || y < 0 || y >= WorkHeight) return;
  // The end points may come in either order, both are inclusive, and they are clipped to the
  // surface.
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < 0 || x1 >= WorkWidth) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, WorkWidth - 1);
  if (std::uint32_t* pixels = WorkSurface->Pixels()) {
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * WorkWidth;
    std::fill(row + x1, row + x2 + 1, colour);
  }
  WorkSurface->Unlock();
}

void WorkVLine(int x, int y1, int y2, std::uint32_t colour) {
  if (!WorkSurface || x < 0 || x >= WorkWidth) return;
  if (y1 > y2) std::swap(y1, y2);
  if (y2 < 0 || y1 >= WorkHeight) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, WorkHeight - 1);
  if (std::uint32_t* pixels = WorkSurface->Pixels()) {
    for (int y = y1; y <= y2; ++y) pixels[static_cast<std::size_t>(y) * WorkWidth + x] = colour;
  }
  WorkSurface->Unlock();
}

void WorkFrame(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  // Every edge includes its end points, so each corner is written twice with the same colour.
  WorkHLine(x1, x2, y1, colour);
  WorkHLine(x1, x2, y2, colour);
  WorkVLine(x1, y1, y2, colour);
  WorkVLine(x2, y1, y2, colour);
}

void FreeGraphics() {
  // Each pointer is nulled after deletion, so LoadBorders and LoadFrameSet load afresh afterwards.
  for (MemBlock** block : {&BorderH, &BorderV, &FrameSheet, &WorkSurface}) {
    delete *block;
    *block = nullptr;
  }
}
