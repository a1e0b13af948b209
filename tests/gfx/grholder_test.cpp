// The graphics store: the sheet scaler, surface copies, clipped lines and MemBlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "grholder.h"
#include "resource_stream.h"

// Every test starts and ends with an empty store.
class Store : public testing::Test {
 protected:
  void SetUp() override { FreeGraphics(); }
  void TearDown() override { FreeGraphics(); }

  static std::vector<std::uint32_t> Work() {
    const std::uint32_t* p = WorkSurface->Pixels();
    std::vector<std::uint32_t> copy(p, p + static_cast<std::size_t>(WorkWidth) * WorkHeight);
    WorkSurface->Unlock();
    return copy;
  }
  static std::uint32_t At(const std::vector<std::uint32_t>& work, int x, int y) { return work[y * WorkWidth + x]; }
};

std::vector<std::uint32_t> Scale(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh) {
  std::vector<std::uint32_t> dst(static_cast<std::size_t>(dw) * dh, 0xFFFFFFFF);
  ScaleSheet(src.data(), dst.data(), sw, sh, dw, dh);
  return dst;
}

struct ScaleSize {
  int sw, sh, dw, dh;
};

class ScaleOneColour : public testing::TestWithParam<ScaleSize> {};

TEST_P(ScaleOneColour, KeepsTheColourEverywhere) {
  const ScaleSize s = GetParam();
  for (std::uint32_t colour : {0x00FFFFFFu, 0x00123456u, 0x00FF0001u}) {
    std::vector<std::uint32_t> dst = Scale(std::vector<std::uint32_t>(s.sw * s.sh, colour), s.sw, s.sh, s.dw, s.dh);
    EXPECT_EQ(std::count(dst.begin(), dst.end(), colour), s.dw * s.dh) << std::hex << colour;
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, ScaleOneColour,
                         testing::Values(ScaleSize{1220, 488, 980, 392}, ScaleSize{915, 488, 735, 392},
                                         ScaleSize{61, 61, 49, 49}));

// Each 61-pixel frame of a 4 × 2 sheet in its own colour: every scaled pixel
// from a frame's first to its 49th column and row carries only that frame's
// colour. The spill of a frame's last source line lands on the next frame's
// first, and that of the sheet's last column on the next row's first pixel.
TEST(ScaleSheet, FramesLandOnMultiplesOf49) {
  const int cols = 4, rows = 2, sw = cols * 61, sh = rows * 61, dw = cols * 49, dh = rows * 49;
  auto colourOf = [](int c, int r) { return std::uint32_t(0x102030 + c * 0x300000 + r * 0x4000 + c * r * 7); };
  std::vector<std::uint32_t> src(sw * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) src[y * sw + x] = colourOf(x / 61, y / 61);
  std::vector<std::uint32_t> dst = Scale(src, sw, sh, dw, dh);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      bool blendedColumn = x % 49 == 0 && x > 0, blendedRow = y % 49 == 0 && y > 0;
      bool rowSpill = x == 0 && y > 0;
      if (blendedColumn || blendedRow || rowSpill) continue;
      ASSERT_EQ(dst[y * dw + x], colourOf(x / 49, y / 49)) << "at " << x << "," << y;
    }
}

// Two pixels into one: the second source column starts at 0.5, which rounds to
// 0 (ties to even), and its spill to x = 1 falls outside the picture. The
// destination gets (7 × 0 + 5 × 120) / 12 = 50 in every byte.
TEST(ScaleSheet, RoundsTiesToEvenAndDropsTheLastSpill) {
  EXPECT_EQ(Scale({0x000000, 0x787878}, 2, 1, 1, 1)[0], 0x323232u);
}

// A spill past the right edge counts towards the first pixel of the next row.
TEST(ScaleSheet, SpillPastTheRightEdgeLandsOnTheNextRow) {
  const int sw = 1220, sh = 488, dw = 980, dh = 392;
  std::vector<std::uint32_t> src(sw * sh, 0);
  for (int y = 0; y < sh; ++y) src[y * sw + sw - 1] = 0xFFFFFF;
  std::vector<std::uint32_t> dst = Scale(src, sw, sh, dw, dh);
  EXPECT_EQ(dst[0], 0u);
  EXPECT_NE(dst[dw], 0u);
  EXPECT_EQ(dst[dw + 1], 0u);
  EXPECT_NE(dst[dw - 1], 0u);
}

namespace {

// The scaler as written down: source columns outside, rows inside, four 16-bit
// counters per entry, indices with the row length dw.
std::vector<std::uint32_t> ReferenceScale(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh) {
  std::vector<std::uint16_t> acc(std::size_t(dw + 1) * (dh + 1) * 4, 0);
  const float stepX = float(double(dw) / sw), stepY = float(double(dh) / sh);
  const float halfX = stepX / 2, halfY = stepY / 2;
  auto add = [&](int x, int y, std::uint32_t p, int times) {
    std::size_t k = std::size_t(y) * dw + x;
    if (k >= acc.size() / 4) return;
    for (int b = 0; b < 3; ++b) acc[4 * k + b] = std::uint16_t(acc[4 * k + b] + times * ((p >> (8 * b)) & 0xFF));
    acc[4 * k + 3] = std::uint16_t(acc[4 * k + 3] + times);
  };
  float fx = 0;
  for (int i = 0; i < sw; ++i) {
    int x0 = int(std::nearbyint(fx)), x1 = int(std::nearbyint(double(fx) + halfX));
    float fy = 0;
    for (int j = 0; j < sh; ++j) {
      int y0 = int(std::nearbyint(fy)), y1 = int(std::nearbyint(double(fy) + halfY));
      std::uint32_t p = src[std::size_t(j) * sw + i];
      add(x0, y0, p, 4);
      add(x1, y1, p, 1);
      add(x0, y1, p, 1);
      add(x1, y0, p, 1);
      fy = fy + stepY;
    }
    fx = fx + stepX;
  }
  std::vector<std::uint32_t> dst(std::size_t(dw) * dh);
  for (std::size_t k = 0; k < dst.size(); ++k) {
    unsigned w = acc[4 * k + 3];
    for (int b = 0; b < 3 && w > 0; ++b) dst[k] |= std::uint32_t(acc[4 * k + b] / w) << (8 * b);
  }
  return dst;
}

}  // namespace

class ScaleNoise : public testing::TestWithParam<ScaleSize> {};

// Random pixels, compared with the plain reference, at the board's factor and
// at factors where counters wrap or spills fall outside.
TEST_P(ScaleNoise, MatchesTheReferenceExactly) {
  const ScaleSize s = GetParam();
  std::mt19937 random(11);
  std::vector<std::uint32_t> src(std::size_t(s.sw) * s.sh);
  for (auto& p : src) p = random() & 0xFFFFFF;
  EXPECT_EQ(Scale(src, s.sw, s.sh, s.dw, s.dh), ReferenceScale(src, s.sw, s.sh, s.dw, s.dh));
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaleNoise,
                         testing::Values(ScaleSize{1220, 488, 980, 392}, ScaleSize{915, 61, 735, 49},
                                         ScaleSize{400, 300, 7, 5}, ScaleSize{5, 4, 13, 9}, ScaleSize{3, 3, 3, 3}));

struct LineCase {
  int a1, a2, at;     // from, to, and the fixed coordinate
  int first, last;    // pixels expected along the line; first > last when none
};

class WorkLines : public Store, public testing::WithParamInterface<std::tuple<LineCase, bool>> {};

// On an 8 × 8 surface; the vertical variant uses the same case transposed.
TEST_P(WorkLines, DrawExactlyTheVisiblePart) {
  const auto [c, vertical] = GetParam();
  AllocWorkSurface(8, 8);
  if (vertical)
    WorkVLine(c.at, c.a1, c.a2, 0xABCDEF);
  else
    WorkHLine(c.a1, c.a2, c.at, 0xABCDEF);
  std::vector<std::uint32_t> work = Work();
  int count = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int along = vertical ? y : x, across = vertical ? x : y;
      bool expected = across == c.at && along >= c.first && along <= c.last;
      EXPECT_EQ(At(work, x, y), expected ? 0xABCDEFu : 0u) << x << "," << y;
      count += expected;
    }
  EXPECT_EQ(count, std::max(0, c.last - c.first + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Clipping, WorkLines,
    testing::Combine(testing::Values(LineCase{2, 5, 1, 2, 5}, LineCase{5, 2, 1, 2, 5}, LineCase{3, 3, 7, 3, 3},
                                     LineCase{-3, 2, 0, 0, 2}, LineCase{6, 20, 5, 6, 7}, LineCase{-10, 10, 3, 0, 7},
                                     LineCase{-5, -1, 2, 1, 0}, LineCase{8, 12, 2, 1, 0}, LineCase{0, 7, -1, 1, 0},
                                     LineCase{0, 7, 8, 1, 0}),
                     testing::Bool()));

TEST_F(Store, WorkFrameDrawsOnlyTheVisibleSides) {
  AllocWorkSurface(8, 8);
  WorkFrame(-2, 3, 4, 10, 0x00FF00);
  std::vector<std::uint32_t> work = Work();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool onTop = y == 3 && x <= 4, onRight = x == 4 && y >= 3;
      EXPECT_EQ(At(work, x, y), onTop || onRight ? 0x00FF00u : 0u) << x << "," << y;
    }
}

TEST_F(Store, NewWorkSurfaceIsBlack) {
  AllocWorkSurface(528, 528);
  WorkHLine(0, 527, 100, 0xFFFFFF);
  AllocWorkSurface(528, 528);
  EXPECT_EQ(WorkWidth, 528);
  std::vector<std::uint32_t> work = Work();
  EXPECT_EQ(std::count(work.begin(), work.end(), 0u), 528 * 528);
}

TEST_F(Store, BlitCopiesRowsWithTheHeaderWidthAndSkipsWhatLiesOutside) {
  AllocWorkSurface(6, 5);
  MemBlock source(10 * 4 * 4);
  std::uint32_t* s = source.Pixels();
  for (int i = 0; i < 40; ++i) s[i] = 100 + i;  // pixel (x, y) = 100 + 10y + x
  source.Unlock();
  SetPictureSize(10, 4);
  BlitToWork(1, 1, 3, 2, 4, 1, source);
  // Partly left of and above the work surface, and partly below the source.
  BlitToWork(-1, 3, 3, 4, 0, 2, source);
  std::vector<std::uint32_t> work = Work();
  EXPECT_EQ(At(work, 1, 1), 114u);
  EXPECT_EQ(At(work, 3, 2), 126u);
  EXPECT_EQ(At(work, 4, 1), 0u);
  EXPECT_EQ(At(work, 0, 3), 121u);
  EXPECT_EQ(At(work, 1, 4), 132u);
  EXPECT_EQ(std::count(work.begin(), work.end(), 0u), 30 - 6 - 4);
  EXPECT_FALSE(source.IsLocked());
  EXPECT_FALSE(WorkSurface->IsLocked());
}

TEST(MemBlock, LocksOnceAndFreesOnDone) {
  MemBlock block(4096);
  ASSERT_TRUE(block.IsValid());
  auto* p = static_cast<std::uint8_t*>(block.Lock());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::count(p, p + 4096, 0), 4096);
  EXPECT_EQ(block.Lock(), p);
  block.Unlock();
  EXPECT_FALSE(block.IsLocked());
  block.Done();
  EXPECT_EQ(block.Lock(), nullptr);
  EXPECT_FALSE(block.IsValid());
  block.Done();
}

TEST(MemBlock, FailedAllocationGivesNoAddress) {
  MemBlock block(std::size_t(1) << 62);
  EXPECT_FALSE(block.IsValid());
  EXPECT_EQ(block.Lock(), nullptr);
}

struct SheetCase {
  int style;
  bool large;
  int width, height;
};

class FrameSets : public Store, public testing::WithParamInterface<SheetCase> {};

TEST_P(FrameSets, HaveTheBoardsGeometry) {
  if (!ResourceExists("ANIM_B1") || !ResourceExists("ANIM_B2")) GTEST_SKIP() << "frame sheets are not embedded";
  const SheetCase c = GetParam();
  LoadFrameSet(c.style, c.large);
  ASSERT_NE(FrameSheet, nullptr);
  EXPECT_EQ(SheetWidth, c.width);
  EXPECT_EQ(SheetHeight, c.height);
  EXPECT_EQ(FrameSheet->Size(), std::size_t(c.width) * c.height * 4);
  EXPECT_FALSE(FrameSheet->IsLocked());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSets,
                         testing::Values(SheetCase{0, false, 1220, 488}, SheetCase{1, false, 915, 488},
                                         SheetCase{1, true, 735, 392}));

TEST_F(Store, PreparedSheetStaysAsideUntilInstalled) {
  if (!ResourceExists("ANIM_B2")) GTEST_SKIP() << "ANIM_B2 is not embedded";
  PreparedSheet prepared;
  std::thread worker([&] { prepared = PrepareFrameSet(1, true); });
  worker.join();
  EXPECT_EQ(FrameSheet, nullptr);
  MemBlock* sheet = prepared.sheet.get();
  InstallFrameSet(std::move(prepared));
  EXPECT_EQ(FrameSheet, sheet);
  EXPECT_EQ(SheetWidth, 735);
  EXPECT_EQ(SheetHeight, 392);
}

TEST_F(Store, SecondLoadBordersKeepsTheSurfaces) {
  if (!ResourceExists("BORDR_H") || !ResourceExists("BORDR_V")) GTEST_SKIP() << "border strips are not embedded";
  LoadBorders();
  MemBlock* h = BorderH;
  MemBlock* v = BorderV;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Size(), 169600u);
  EXPECT_EQ(v->Size(), 156800u);
  LoadBorders();
  EXPECT_EQ(BorderH, h);
  EXPECT_EQ(BorderV, v);
}
