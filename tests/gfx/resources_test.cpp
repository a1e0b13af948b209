// Every resource the executable carries has the size and layout its readers
// expect. A resource missing from the build is skipped, not passed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "grholder.h"
#include "resource_stream.h"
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

// Scaled for the 10 x 10 board by the game's own scaler, the grid edge of
// every frame at rest on a light square stays one dark row and one dark
// column: darker than a grey smear, with the square's own colour beside it.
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
  // Light squares: the empty one, and the discs at rest on them.
  const int frames[][2] = {{4, 0}, {4, last}, {6, last}};
  for (const auto& [row, col] : frames) {
    EXPECT_LT(rowMean(row, col, 0), 60) << "top edge, row " << row << " column " << col;
    EXPECT_GT(rowMean(row, col, 1), 170) << "below the top edge";
    EXPECT_GT(rowMean(row, col, LargeCell - 1), 170) << "bottom row";
    EXPECT_LT(columnMean(row, col, 0), 60) << "left edge, row " << row << " column " << col;
    EXPECT_GT(columnMean(row, col, 1), 170) << "beside the left edge";
    EXPECT_GT(columnMean(row, col, LargeCell - 1), 170) << "last column";
  }
  sheet.sheet->Unlock();
}

INSTANTIATE_TEST_SUITE_P(Styles, ScaledGrid, testing::Values(0, 1, 2));
