// Every resource the executable carries has the size and layout its readers
// expect. A resource missing from the build is skipped, not passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "grholder.h"
#include "resource_stream.h"
#include "sound_effects.h"
#include "unpacker.h"

// Skips the running test (from its body) when the build carries no such resource.
#define SKIP_IF_MISSING(name) \
  if (!ResourceExists(name)) GTEST_SKIP() << (name) << " is not embedded"

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
unsigned Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

}  // namespace

struct PackedSize {
  const char* name;
  std::int32_t length;
};

class PackedPicture : public testing::TestWithParam<PackedSize> {};

TEST_P(PackedPicture, UnpacksToItsLength) {
  const PackedSize p = GetParam();
  SKIP_IF_MISSING(p.name);
  const std::vector<std::uint8_t> stored = ReadResource(p.name);
  EXPECT_EQ(StoredLength(stored), p.length);
  EXPECT_EQ(UnpackResourceAlloc(stored).size(), std::size_t(p.length));
}

INSTANTIATE_TEST_SUITE_P(Resources, PackedPicture,
                         testing::Values(PackedSize{"ANIM_B1", 1786080}, PackedSize{"ANIM_B2", 1339560},
                                         PackedSize{"ANIM_B3", 1786080}, PackedSize{"BORDR_H", 127200},
                                         PackedSize{"BORDR_V", 117600}, PackedSize{"INTRO_BACKFON", 196608},
                                         PackedSize{"INTRO_FONTIM", 56400}, PackedSize{"INTRO_FRONTIM", 98800}),
                         [](const auto& info) { return std::string(info.param.name); });

class Sound : public testing::TestWithParam<const char*> {};

TEST_P(Sound, IsAMono16kHz8BitWave) {
  SKIP_IF_MISSING(GetParam());
  const std::vector<std::uint8_t> w = UnpackResourceAlloc(GetParam());
  ASSERT_GE(w.size(), 44u);
  EXPECT_EQ(std::memcmp(w.data(), "RIFF", 4), 0);
  EXPECT_EQ(Le32(w, 4) + 8, w.size());
  EXPECT_EQ(std::memcmp(&w[8], "WAVEfmt ", 8), 0);
  EXPECT_EQ(Le16(w, 20), 1u) << "PCM";
  EXPECT_EQ(Le16(w, 22), 1u) << "channels";
  EXPECT_EQ(Le32(w, 24), 16000u) << "sample rate";
  EXPECT_EQ(Le16(w, 34), 8u) << "bits per sample";
}

// No sample reaches full scale nor sits flat at the sound's peak, and the
// last 10 ms have died away to 40 dB below the peak.
TEST_P(Sound, NeverClipsAndDiesAwayAtItsEnd) {
  SKIP_IF_MISSING(GetParam());
  const std::vector<std::uint8_t> w = UnpackResourceAlloc(GetParam());
  ASSERT_GT(w.size(), 44u + 160u);
  std::vector<int> v;
  for (std::size_t i = 44; i < w.size(); ++i) v.push_back(int(w[i]) - 128);
  int peak = 0;
  for (int x : v) peak = std::max(peak, std::abs(x));
  EXPECT_LE(peak, 124) << "at full scale";
  int run = 0, longest = 0, nearPeak = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const bool top = std::abs(v[i]) >= peak - 1;
    nearPeak += top;
    run = top && i > 0 && (v[i] > 0) == (v[i - 1] > 0) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(longest, 3) << "samples held at the peak";
  EXPECT_LE(nearPeak, 20) << "peaks pressed flat";
  int tail = 0;
  for (std::size_t i = v.size() - 160; i < v.size(); ++i) tail = std::max(tail, std::abs(v[i]));
  EXPECT_LE(tail, peak / 100.0) << "still sounding at the end: " << tail << " of " << peak;
}

// As the player plays them: the move sounds at about -24 dBFS RMS, the
// chimes and network sounds near them, the pointer's tick clearly softer;
// none needs more than its samples hold.
TEST_P(Sound, IsHeardAtItsLevel) {
  SKIP_IF_MISSING(GetParam());
  const std::vector<std::uint8_t> w = UnpackResourceAlloc(GetParam());
  const double volume = PlaybackVolume(GetParam(), w);
  EXPECT_GT(volume, 0.0);
  EXPECT_LE(volume, 1.0);
  const double heard = WaveRmsDb(w) + 20.0 * std::log10(volume);
  EXPECT_NEAR(heard, HeardLevelDb(GetParam()), 1.5);
  const std::string name = GetParam();
  if (name == "SOUND_LEGAL") {
    EXPECT_LE(heard, -30.0);
  } else {
    EXPECT_NEAR(heard, -24.0, 3.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Resources, Sound,
                         testing::Values("SOUND_BUGS", "SOUND_CLICK", "SOUND_CONNECT", "SOUND_CONNECTED",
                                         "SOUND_DISCONNECT", "SOUND_FLAME", "SOUND_HINTA", "SOUND_HINTM",
                                         "SOUND_LEGAL", "SOUND_MESSAGE", "SOUND_ROTATE"),
                         [](const auto& info) { return std::string(info.param); });

TEST(RawResources, AreStoredAsTheyAre) {
  if (ResourceExists("BETA_FLAG")) {
    EXPECT_EQ(ReadResource("BETA_FLAG"), (std::vector<std::uint8_t>{'B', 'E', 'T', 'A'}));
  }
  if (ResourceExists("INTRO_GRAD")) {
    std::vector<std::uint8_t> ramp = ReadResource("INTRO_GRAD");
    ASSERT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp.front(), 8);
    EXPECT_EQ(ramp.back(), 255);
  }
  if (ResourceExists("RULERS_TEXT")) {
    std::vector<std::uint8_t> rtf = ReadResource("RULERS_TEXT");
    EXPECT_EQ(std::string(rtf.begin(), rtf.begin() + 5), "{\\rtf");
  }
  if (!ResourceExists("BETA_FLAG") && !ResourceExists("INTRO_GRAD") && !ResourceExists("RULERS_TEXT"))
    GTEST_SKIP() << "no raw resources embedded";
}

// After conversion, sheet row f (from the top) lies at memory rows (7 - f) × 61
// on. The last frame of a turning row is the disc at rest it turns into, and
// every placing row starts from the empty square of its colour.
class SheetLayout : public testing::TestWithParam<int> {};

TEST_P(SheetLayout, LastFramesMatchTheFramesAtRest) {
  const int style = GetParam();
  const char* names[] = {"ANIM_B1", "ANIM_B2", "ANIM_B3"};
  SKIP_IF_MISSING(names[style]);
  PreparedSheet sheet = PrepareFrameSet(style, false);
  const std::uint32_t* pixels = sheet.sheet->Pixels();
  const int last = FrameColumns(style) - 1;
  auto frame = [&](int row, int col) {
    std::vector<std::uint32_t> f;
    for (int y = 0; y < SmallCell; ++y) {
      const std::uint32_t* line = pixels + std::size_t((7 - row) * SmallCell + y) * sheet.width + col * SmallCell;
      f.insert(f.end(), line, line + SmallCell);
    }
    return f;
  };
  for (int square = 0; square < 2; ++square) {
    EXPECT_EQ(frame(0 + square, last), frame(4 + square, last)) << "light turns dark, square " << square;
    EXPECT_EQ(frame(2 + square, last), frame(6 + square, last)) << "dark turns light, square " << square;
    EXPECT_EQ(frame(0 + square, 0), frame(6 + square, last)) << "turning starts from the light disc";
    EXPECT_EQ(frame(2 + square, 0), frame(4 + square, last)) << "turning starts from the dark disc";
    EXPECT_EQ(frame(4 + square, 0), frame(6 + square, 0)) << "placing starts from the empty square";
    EXPECT_NE(frame(4 + square, 0), frame(4 + square, last));
  }
  sheet.sheet->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Styles, SheetLayout, testing::Values(0, 1, 2));

// Scaled for the 10 x 10 board by the game's own scaler, the edges of every
// frame at rest on a light square stay dark rows and columns, not a grey
// smear, with the square's own colour beside them; and on every frame at
// rest, light or dark, the edge is one even dark line, as dark as on any
// other frame.
class ScaledGrid : public testing::TestWithParam<int> {};

TEST_P(ScaledGrid, StaysOneCrispLineOnLightSquares) {
  const int style = GetParam();
  const char* names[] = {"ANIM_B1", "ANIM_B2", "ANIM_B3"};
  SKIP_IF_MISSING(names[style]);
  PreparedSheet sheet = PrepareFrameSet(style, true);
  const std::uint32_t* pixels = sheet.sheet->Pixels();
  const int last = FrameColumns(style) - 1;
  auto grey = [](std::uint32_t p) { return ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3.0; };
  // Mean brightness of picture row `y` (or column `x`) of a frame, over the
  // cells' middle third, where no disc reaches the edge.
  auto rowMean = [&](int row, int col, int y) {
    const std::uint32_t* line = pixels + std::size_t((7 - row) * LargeCell + LargeCell - 1 - y) * sheet.width;
    double sum = 0;
    for (int x = LargeCell / 3; x < 2 * LargeCell / 3; ++x) sum += grey(line[col * LargeCell + x]);
    return sum / (LargeCell / 3);
  };
  auto columnMean = [&](int row, int col, int x) {
    double sum = 0;
    for (int y = LargeCell / 3; y < 2 * LargeCell / 3; ++y)
      sum += grey(pixels[std::size_t((7 - row) * LargeCell + y) * sheet.width + col * LargeCell + x]);
    return sum / (LargeCell / 3);
  };
  // Each line along its whole length but the corners.
  auto lineRange = [&](int row, int col, bool top) {
    double lo = 255, hi = 0;
    for (int i = 2; i < LargeCell - 2; ++i) {
      const std::uint32_t p =
          top ? pixels[std::size_t((7 - row) * LargeCell + LargeCell - 1) * sheet.width + col * LargeCell + i]
              : pixels[std::size_t((7 - row) * LargeCell + LargeCell - 1 - i) * sheet.width + col * LargeCell];
      lo = std::min(lo, grey(p));
      hi = std::max(hi, grey(p));
    }
    return std::pair{lo, hi};
  };
  // Every frame the board shows at rest, on both squares.
  const int resting[][2] = {{4, 0}, {5, 0}, {4, last}, {5, last}, {6, last}, {7, last}};
  double darkest = 255, palest = 0;
  for (const auto& [row, col] : resting) {
    SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
    for (bool top : {true, false}) {
      const auto [lo, hi] = lineRange(row, col, top);
      EXPECT_LE(hi - lo, 12) << (top ? "top" : "left") << " line uneven";
      darkest = std::min(darkest, lo);
      palest = std::max(palest, hi);
    }
  }
  EXPECT_LE(palest, 32) << "a grid line is grey";
  EXPECT_LE(palest - darkest, 24) << "the grid lines differ";
  // Light squares: the empty one, and the discs at rest on them.
  const int frames[][2] = {{4, 0}, {4, last}, {6, last}};
  for (const auto& [row, col] : frames) {
    EXPECT_LT(rowMean(row, col, 0), 60) << "top edge, row " << row << " column " << col;
    EXPECT_GT(rowMean(row, col, 1), 170) << "below the top edge";
    EXPECT_LT(rowMean(row, col, LargeCell - 1), 32) << "bottom edge";
    EXPECT_GT(rowMean(row, col, LargeCell - 2), 170) << "above the bottom edge";
    EXPECT_LT(columnMean(row, col, 0), 60) << "left edge, row " << row << " column " << col;
    EXPECT_GT(columnMean(row, col, 1), 170) << "beside the left edge";
    EXPECT_LT(columnMean(row, col, LargeCell - 1), 36) << "right edge";
    EXPECT_GT(columnMean(row, col, LargeCell - 2), 170) << "beside the right edge";
  }
  sheet.sheet->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Styles, ScaledGrid, testing::Values(0, 1, 2));

// A classic disc being placed drops in: from the first frames on the disc
// and its shadow visibly come down, the shadow closing in frame by frame
// until the disc lands, instead of the whole disc standing there at once.
TEST(ClassicPlacing, DiscComesDownOverTheFirstFrames) {
  SKIP_IF_MISSING("ANIM_B2");
  PreparedSheet sheet = PrepareFrameSet(1, false);
  const std::uint32_t* pixels = sheet.sheet->Pixels();
  auto changed = [&](int row, int a, int b) {
    int count = 0;
    for (int y = 0; y < SmallCell; ++y) {
      const std::uint32_t* line = pixels + std::size_t((7 - row) * SmallCell + y) * sheet.width;
      for (int x = 0; x < SmallCell; ++x) {
        const std::uint32_t p = line[a * SmallCell + x], q = line[b * SmallCell + x];
        for (int shift : {0, 8, 16})
          if (std::abs(int(p >> shift & 255) - int(q >> shift & 255)) >= 8) {
            ++count;
            break;
          }
      }
    }
    return count;
  };
  const int last = FrameColumns(1) - 1;
  for (int row : {4, 5, 6, 7}) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_GE(changed(row, 1, last), 600) << "the disc stands in place from the first frame";
    for (int f = 1; f <= 4; ++f) EXPECT_GE(changed(row, f, f + 1), 150) << "frame " << f << " to " << f + 1;
    // Disc and shadow together cover less of the square as they come down.
    int before = changed(row, 0, 3);
    EXPECT_GE(before, changed(row, 0, last) + 150) << "no far shadow at frame 3";
    for (int f = 4; f <= 9; ++f) {
      const int now = changed(row, 0, f);
      EXPECT_LE(now, before + 5) << "the shadow does not close in at frame " << f;
      before = now;
    }
    for (int f = last - 3; f < last; ++f) EXPECT_GE(changed(row, f, f + 1), 24) << "standstill at frame " << f;
  }
  sheet.sheet->Unlock();
}
