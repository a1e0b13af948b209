// Tests of the board art generator's layout helpers: planar bytes, the box
// reduction, the frame sheet rules and the cutting of the border strips.

#include <gtest/gtest.h>

#include <string>

#include "border_layout.h"
#include "planar.h"
#include "rgb_image.h"
#include "sheet_layout.h"

namespace artgen {
namespace {

// A picture whose every pixel differs from its neighbours.
RgbImage Pattern(int w, int h, int salt) {
  RgbImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.set(x, y, {uint8_t(x * 7 + salt), uint8_t(y * 13 + salt * 3), uint8_t((x ^ y) + salt)});
  return img;
}

TEST(ArtPlanar, PlanesAreRedGreenBlueRowsTopDown) {
  RgbImage img(2, 2);
  img.set(0, 0, {1, 2, 3});
  img.set(1, 0, {4, 5, 6});
  img.set(0, 1, {7, 8, 9});
  img.set(1, 1, {10, 11, 12});
  const std::vector<uint8_t> expected = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12};
  EXPECT_EQ(ToPlanar(img), expected);
  EXPECT_EQ(FromPlanar(expected, 2, 2), img);
  EXPECT_EQ(FromPlanar(expected, 3, 2).width(), 0);  // wrong size is refused
}

TEST(ArtReduce, AveragesEachBlockWithRounding) {
  // 4 x 2 source, factor 2: a block of black and white, and a flat block.
  const uint32_t px[] = {0xFF000000, 0xFFFFFFFF, 0xFF102030, 0xFF102030,
                         0xFFFFFFFF, 0xFF000000, 0xFF102030, 0xFF102030};
  const RgbImage out = ReduceBox(px, 4, 2, 4, 2);
  ASSERT_EQ(out.width(), 2);
  ASSERT_EQ(out.height(), 1);
  EXPECT_EQ(out.at(0, 0), (Rgb{128, 128, 128}));
  EXPECT_EQ(out.at(1, 0), (Rgb{0x10, 0x20, 0x30}));
}

// A small sheet built the way the generator builds it, from distinct rest
// frames and distinct in-between frames, each with the dark grid edge.
constexpr int kCell = 6;
constexpr int kColumns = 5;
// The small test frames change almost every pixel from one to the next;
// a frame that changes only one or two is a standstill.
constexpr int kTestMinChanged = 4;

RgbImage FrameOf(int salt) {
  RgbImage f = Pattern(kCell, kCell, 60 + salt * 11);
  for (int i = 0; i < kCell; ++i) {
    f.set(i, 0, {10, 11, 12});
    f.set(0, i, {10, 11, 12});
  }
  return f;
}

RgbImage GoodSheet() {
  RestFrames rest;
  for (int c = 0; c < 3; ++c)
    for (int s = 0; s < 2; ++s) rest.frame[c][s] = FrameOf(c * 2 + s);
  return AssembleSheet(kCell, kColumns, rest,
                       [](int row, int col) { return FrameOf(10 + row * kColumns + col); });
}

TEST(ArtSheet, AssembledSheetKeepsTheRestFrameRules) {
  std::string why;
  EXPECT_TRUE(VerifySheet(GoodSheet(), kCell, kColumns, why, kTestMinChanged)) << why;
}

struct SheetFault {
  const char* what;
  int row, column;   // frame to damage
  int copyFromColumn;  // -1: scribble over the frame instead of copying
  int pixelX, pixelY;
  bool scribbleAfterCopy = false;  // copy, then change one pixel
};


class ArtSheetFault : public ::testing::TestWithParam<SheetFault> {};

TEST_P(ArtSheetFault, IsReported) {
  const SheetFault& f = GetParam();
  RgbImage sheet = GoodSheet();
  if (f.copyFromColumn >= 0)
    sheet.paste(SheetFrame(sheet, kCell, f.row, f.copyFromColumn), f.column * kCell,
                f.row * kCell);
  if (f.copyFromColumn < 0 || f.scribbleAfterCopy)
    sheet.set(f.column * kCell + f.pixelX, f.row * kCell + f.pixelY, {200, 200, 200});
  std::string why;
  EXPECT_FALSE(VerifySheet(sheet, kCell, kColumns, why, kTestMinChanged)) << f.what;
  EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ArtSheetFault,
    ::testing::Values(SheetFault{"last frame differs from rest", 0, kColumns - 1, -1, 3, 3},
                      SheetFault{"first frame differs from rest", 3, 0, -1, 2, 4},
                      SheetFault{"empty square differs between rows", 6, 0, -1, 5, 5},
                      SheetFault{"a frame repeats", 2, 2, 1, 0, 0},
                      SheetFault{"a frame barely changes", 5, 3, 2, 3, 3, true},
                      SheetFault{"grid edge missing", 5, 2, -1, 0, 3}));

TEST(ArtSheet, WrongSizeIsReported) {
  std::string why;
  EXPECT_FALSE(VerifySheet(GoodSheet(), kCell, kColumns + 1, why, kTestMinChanged));
}

// Cutting both rings into the strip pictures and putting them back the way
// the game copies them gives back every border pixel.
TEST(ArtBorders, StripsComposeBackIntoTheRings) {
  const RgbImage small = Pattern(kSmallBoard.side(), kSmallBoard.side(), 1);
  const RgbImage large = Pattern(kLargeBoard.side(), kLargeBoard.side(), 2);
  RgbImage stripH, stripV;
  CutStrips(small, large, stripH, stripV);
  ASSERT_EQ(stripH.width(), kStripHWidth);
  ASSERT_EQ(stripH.height(), kStripHHeight);
  ASSERT_EQ(stripV.width(), kStripVWidth);
  ASSERT_EQ(stripV.height(), kStripVHeight);
  for (const auto& [g, ring] : {std::pair{kSmallBoard, small}, std::pair{kLargeBoard, large}}) {
    const RgbImage back = ComposeRing(g, stripH, stripV);
    const int side = g.side();
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const bool border = x < kBorder || y < kBorder || x >= side - kBorder || y >= side - kBorder;
        if (border) {
          ASSERT_EQ(back.at(x, y), ring.at(x, y)) << g.n << ": " << x << "," << y;
        }
      }
  }
  // The unused spare columns and rows of the small strips repeat their
  // neighbours instead of holding stray colours.
  EXPECT_EQ(stripH.crop(528, 0, 1, 40), stripH.crop(527, 0, 1, 40));
  EXPECT_EQ(stripV.crop(0, 489, 40, 1), stripV.crop(0, 487, 40, 1));
}

TEST(ArtBorders, LabelsSitOnTheMiddleOfTheirCells) {
  for (const BoardGeometry& g : {kSmallBoard, kLargeBoard}) {
    for (int i = 0; i < g.n; ++i) {
      const double c = LabelCentre(g, i);
      EXPECT_DOUBLE_EQ(c - (kBorder + i * g.cell), (kBorder + (i + 1) * g.cell) - c);
    }
  }
}

}  // namespace
}  // namespace artgen
