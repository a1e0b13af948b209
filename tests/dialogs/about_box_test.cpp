// The about box and its intro: glyph table, glyph codes, model loading,
// composed frames and the animation's start and end.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "about_box.h"
#include "intro.h"
#include "system_colours.h"

namespace {

// ---- glyph table ----------------------------------------------------------

// A blank strip with ink in the given column runs [first, last].
std::vector<std::uint8_t> StripWithGlyphs(const std::vector<std::pair<int, int>>& runs) {
  // A value of 255 is a blank pixel and 0 is ink; the strip starts all blank.
  std::vector<std::uint8_t> strip(kStripRows * kStripWidth, 255);
  // Each ink column gets one inked pixel, on the next row in turn, wrapping at kStripRows. For
  // runs {6, 6} and {8, 9}, column 6 is inked in row 0, column 8 in row 1 and column 9 in row 2,
  // so a column counts as ink whichever row holds the ink.
  int row = 0;
  for (auto [first, last] : runs)
    for (int col = first; col <= last; ++col) strip[(row++ % kStripRows) * kStripWidth + col] = 0;
  return strip;
}

TEST(GlyphTable, EntriesSpanEachInkRunAndTheBlankColumnAfterIt) {
  // Runs of one, two and five columns, gaps of one and several columns.
  const std::vector<std::pair<int, int>> runs = {{6, 6}, {8, 9}, {20, 24}, {26, 26}};
  const GlyphTable table = BuildGlyphTable(StripWithGlyphs(runs));
  // Entry 0 covers the blank columns 0 to 5 before the first ink run, ending at 6.
  EXPECT_EQ(table[0].first, 0);
  EXPECT_EQ(table[0].end, 6);
  EXPECT_EQ(table[0].width, 6);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    // Entry i + 1 belongs to run i.
    const GlyphEntry& e = table[i + 1];
    EXPECT_EQ(e.first, runs[i].first);
    // end is one past the run's last ink column, and width also counts the blank column after it.
    // Run {20, 24} gives first 20, end 25 and width 6.
    EXPECT_EQ(e.end, runs[i].second + 1);
    EXPECT_EQ(e.width, runs[i].second - runs[i].first + 2);
  }
  // Past the last glyph nothing is found and nothing would be drawn.
  EXPECT_LE(table[runs.size() + 1].width, 0);
  // The table has at least GlyphOrder().size() + 1 entries, because that index is read too and
  // must give no width.
  EXPECT_LE(table[GlyphOrder().size()].width, 0);
}

TEST(GlyphTable, DeliveredStripHoldsEveryCharacterInOrder) {
  const IntroArt art = LoadIntroArt();
  // The delivered strip must have exactly the size that BuildGlyphTable reads.
  ASSERT_EQ(art.strip.size(), std::size_t(kStripRows * kStripWidth));
  const GlyphTable table = BuildGlyphTable(art.strip);
  ASSERT_EQ(GlyphOrder().size(), 148u);
  int previousEnd = table[0].end;
  for (std::size_t i = 1; i < GlyphOrder().size(); ++i) {
    SCOPED_TRACE(i);
    const GlyphEntry& e = table[i];
    // Each glyph starts at or after the end of the one before, so glyphs never overlap. Each one
    // holds at least one ink column plus the blank column after it, and ends inside the strip.
    EXPECT_GT(e.first, previousEnd - 1);
    EXPECT_GE(e.width, 2);
    EXPECT_LT(e.end, kStripWidth);
    previousEnd = e.end;
  }
}

// ---- glyph codes ------------------------------------------------------------

struct CodeCase {
  const char* text;
  std::vector<std::uint8_t> codes;
};

class GlyphCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(GlyphCodes, PlaceInTheGlyphOrderOrSpace) {
  EXPECT_EQ(MessageGlyphCodes(GetParam().text), GetParam().codes);
}

// Codes are counted so that space is 1. The "a#b" case shows an unknown character takes one code
// and leaves its neighbours' codes unchanged. A two-byte character such as ä, or a lone 0xFF byte,
// gives one code, not one per byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, GlyphCodes,
    testing::Values(CodeCase{"", {}}, CodeCase{" .-", {1, 2, 20}}, CodeCase{"09qM", {21, 30, 31, 82}},
                    CodeCase{"йЁ\"", {83, 148, 8}},
                    // Characters the font lacks, and a broken UTF-8 byte, become spaces.
                    CodeCase{"#@ä\t\xff", {1, 1, 1, 1, 1}}, CodeCase{"a#b", {41, 1, 54}}));

TEST(GlyphCodes, EveryCharacterOfTheMessageIsInTheFont) {
  const std::vector<std::uint8_t> codes = MessageGlyphCodes(IntroMessage());
  // The message gives 336 codes. Having as many 1s as spaces means no character fell back to a
  // space.
  ASSERT_EQ(codes.size(), 336u);
  const std::string_view message = IntroMessage();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), std::count(message.begin(), message.end(), ' '));
}

// ---- mesh -----------------------------------------------------------------

struct MeshGroup {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<std::uint16_t, 3>> faces;
};

// Writes v low byte first: 258 gives 0x02 then 0x01, and -1 gives 0xFF 0xFF.
void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

// Copies the float's four bytes in the machine's own byte order.
void PutFloat(std::vector<std::uint8_t>& out, float f) {
  std::uint8_t b[4];
  std::memcpy(b, &f, 4);
  out.insert(out.end(), b, b + 4);
}

// A mesh file with the given groups; the header counts can be overridden.
std::vector<std::uint8_t> MeshFile(const std::vector<MeshGroup>& groups, int extraVertices = 0) {
  int v = 0, f = 0;
  for (const auto& g : groups) {
    v += int(g.vertices.size());
    f += int(g.faces.size());
  }
  std::vector<std::uint8_t> out = {'3', 'D'};
  Put16(out, 1);
  Put16(out, int(groups.size()));
  Put16(out, v + extraVertices);
  Put16(out, f);
  for (int i = 0; i < 3; ++i) PutFloat(out, 0.3f);
  for (const auto& g : groups) {
    Put16(out, int(g.vertices.size()));
    Put16(out, int(g.faces.size()));
    for (const auto& p : g.vertices)
      for (float c : p) PutFloat(out, c);
    for (const auto& face : g.faces)
      for (int i : face) Put16(out, i);
  }
  return out;
}

// kTriangle has legs of 1 and 2 at a right angle. kSlab has four corners and two faces.
const MeshGroup kTriangle = {{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {{0, 1, 2}}};
const MeshGroup kSlab = {{{0, 0, 0}, {4, 0, 0}, {4, 3, 1}, {0, 3, 1}}, {{0, 1, 2}, {0, 2, 3}}};

TEST(MeshLoading, GroupsAppendAndFaceIndexesCountFromTheWholeArray) {
  IntroMesh mesh;
  ASSERT_TRUE(ParseIntroMesh(MeshFile({kTriangle, kSlab}), mesh));
  // The triangle and the slab give 3 + 4 vertices and 1 + 2 faces.
  ASSERT_EQ(mesh.vertices.size(), 7u);
  ASSERT_EQ(mesh.faces.size(), 3u);
  // The slab's local index 0 becomes 3 after the triangle's three vertices, and its index 3
  // becomes 6. Vertex 5 is the slab's (4, 3, 1).
  EXPECT_EQ(mesh.faces[1].v[0], 3);
  EXPECT_EQ(mesh.faces[2].v[2], 6);
  EXPECT_EQ(mesh.vertices[5].x, 4.0f);
  // Legs 1 and 2: the normal's length is 2.
  EXPECT_FLOAT_EQ(mesh.faces[0].k, 10000.0f);
}

struct BadMesh {
  const char* name;
  std::vector<std::uint8_t> file;
};

std::vector<BadMesh> BadMeshes() {
  std::vector<BadMesh> cases;
  auto good = MeshFile({kTriangle, kSlab});
  auto magic = good;
  // Changes the second magic byte.
  magic[1] = 'X';
  cases.push_back({"magic", magic});
  cases.push_back({"truncated", {good.begin(), good.end() - 1}});
  // These cuts end the file right after the 22-byte header, and after the counts but before the
  // header's three floats.
  cases.push_back({"header only", {good.begin(), good.begin() + 22}});
  cases.push_back({"short header", {good.begin(), good.begin() + 10}});
  // Index 3 is past the triangle's three vertices even though the whole array would hold seven, so
  // indexes are checked within their own group.
  cases.push_back({"index past its group", MeshFile({{kTriangle.vertices, {{0, 1, 3}}}, kSlab})});
  // extraVertices of 1 and -1 make the header's total disagree with the groups in both directions.
  cases.push_back({"vertex count mismatch", MeshFile({kTriangle}, 1)});
  cases.push_back({"more vertices than declared", MeshFile({kTriangle}, -1)});
  // Corners on one line give a zero-length normal.
  cases.push_back({"corners on one line", MeshFile({{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}}}})});
  cases.push_back({"not a number", MeshFile({{{{0, 0, 0}, {NAN, 0, 0}, {0, 2, 0}}, {{0, 1, 2}}}})});
  auto negative = good;
  // Bytes 22 and 23, right after the header, hold the first group's vertex count; as the case name
  // says, 0xFFFF is read there as -1.
  negative[22] = 0xFF;
  negative[23] = 0xFF;  // first group's vertex count -1
  cases.push_back({"negative count", negative});
  return cases;
}

class MeshRefused : public testing::TestWithParam<BadMesh> {};

TEST_P(MeshRefused, LeavesAnEmptyModel) {
  IntroMesh mesh;
  // The model holds three vertices beforehand, so an empty result shows that a refused file clears
  // the model rather than leaving the old data.
  mesh.vertices.resize(3);
  EXPECT_FALSE(ParseIntroMesh(GetParam().file, mesh));
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.faces.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, MeshRefused, testing::ValuesIn(BadMeshes()));

TEST(MeshLoading, NormalisedModelIsMirroredAboutItsCentreWithTheLongestSideSpanningSix) {
  IntroMesh mesh;
  ASSERT_TRUE(ParseIntroMesh(MeshFile({kSlab}), mesh));
  NormaliseMesh(mesh);
  // Box 4 x 3 x 1 around (2, 1.5, 0.5); scale 4 / 6.
  EXPECT_FLOAT_EQ(mesh.vertices[0].x, 3.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[1].x, -3.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].y, -2.25f);
  EXPECT_FLOAT_EQ(mesh.vertices[0].z, 0.75f);
}

TEST(MeshLoading, DeliveredModelFitsTheCubeAndProjectsInsideTheFrame) {
  TIntro intro;
  intro.Init(LoadIntroArt(), 7);
  const IntroMesh& mesh = intro.Mesh();
  ASSERT_FALSE(mesh.faces.empty());
  float longest = 0;
  for (const IntroVertex& v : mesh.vertices)
    for (float c : {v.x, v.y, v.z}) {
      EXPECT_LE(std::fabs(c), 3.0f + 1e-5f);
      longest = std::max(longest, std::fabs(c));
    }
  // Every coordinate lies within ±3, and the largest reaches 3, so the longest side spans six.
  EXPECT_FLOAT_EQ(longest, 3.0f);
  for (int frame = 0; frame < 3; ++frame) {
    intro.RenderFrame();
    for (const IntroVertex& v : mesh.vertices) {
      EXPECT_LT(v.depth, 0.0f);
      // Projected points are scaled by 350 and shifted by (190, 130). Every point must land inside
      // the frame and have negative depth in each of three frames.
      const float column = v.px * 350 + 190, line = v.py * 350 + 130;
      EXPECT_TRUE(column >= 0 && column < kIntroWidth && line >= 1 && line <= kIntroHeight);
    }
  }
}

// ---- frames -----------------------------------------------------------------

class IntroFrames : public testing::Test {
 protected:
  // The art is loaded once for the suite and shared by its tests.
  static void SetUpTestSuite() { art_ = new IntroArt(LoadIntroArt()); }
  static void TearDownTestSuite() { delete art_; }
  static IntroArt* art_;
};
IntroArt* IntroFrames::art_ = nullptr;

TEST_F(IntroFrames, SameStartGivesTheSameFramesAndTheyChange) {
  TIntro a, b;
  a.Init(*art_, 3);
  b.Init(*art_, 3);
  a.RenderFrame();
  // This copy of the first frame is compared with the frame after two more renders.
  const std::vector<std::uint32_t> first = a.Frame();
  for (int i = 0; i < 2; ++i) a.RenderFrame();
  for (int i = 0; i < 3; ++i) b.RenderFrame();
  // Equal start values and equal frame counts give equal pictures.
  EXPECT_EQ(a.Frame(), b.Frame());
  EXPECT_NE(a.Frame(), first);
  std::vector<std::uint32_t> colours = a.Frame();
  std::sort(colours.begin(), colours.end());
  // Sorting and then unique counts the distinct colours; more than 1000 must appear.
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 1000);
}

TEST_F(IntroFrames, ModelIsDrawnIntoTheShadeBuffer) {
  TIntro intro;
  intro.Init(*art_, 3);
  intro.RenderFrame();
  const auto covered = std::count_if(intro.Shade().begin(), intro.Shade().end(), [](auto s) { return s != 0; });
  EXPECT_GT(covered, 5000);
}

TEST_F(IntroFrames, FullInkOfTheForegroundShowsTheWarmWhite) {
  TIntro intro;
  intro.Init(*art_, 3);
  intro.RenderFrame();
  int inked = 0;
  // The scan starts at row 3. An overlay value of 1 marks full foreground ink.
  for (int i = 3 * kIntroWidth; i < kIntroPixels; ++i) {
    if (intro.Overlay()[i] != 1) continue;
    ++inked;
    const std::uint32_t p = intro.Frame()[i];
    // Frame pixels hold blue in the low byte, then green, then red. Each is the warm white 255,
    // 250, 224 scaled by 254/256 and rounded down: blue 224 × 254 / 256 = 222, green 248 and red
    // 253.
    ASSERT_EQ(p & 0xFF, 224u * 254 / 256) << i;
    ASSERT_EQ((p >> 8) & 0xFF, 250u * 254 / 256) << i;
    ASSERT_EQ((p >> 16) & 0xFF, 255u * 254 / 256) << i;
  }
  EXPECT_GT(inked, 100);
}

TEST_F(IntroFrames, MessageStartsAtTheRightEdgeMinusTheScrollPosition) {
  TIntro intro;
  intro.Init(*art_, 3);
  for (int i = 0; i < 10; ++i) intro.RenderFrame();
  ASSERT_EQ(intro.State().scrollPos, 20);
  // The first glyph's first column holds ink; nothing lies left of it.
  const auto& overlay = intro.Overlay();
  int inkAtStart = 0, inkBefore = 0;
  // In rows 10 to 29, column 360 holds ink and nothing lies to its left. Column 360 is the right
  // edge minus the scroll position of 20.
  for (int row = 10; row < 30; ++row) {
    inkAtStart += overlay[row * kIntroWidth + 360] != 0;
    for (int col = 0; col < 360; ++col) inkBefore += overlay[row * kIntroWidth + col] != 0;
  }
  EXPECT_GT(inkAtStart, 0);
  EXPECT_EQ(inkBefore, 0);
  // One scroll period is the message width plus 440.
  EXPECT_EQ(intro.State().scrollPeriod, intro.MessageWidth() + 440);
}

TEST_F(IntroFrames, ZoomSwingsByOneAndTurnsAtItsLimits) {
  TIntro intro;
  intro.Init(*art_, 3);
  int low = 1000;
  // Over 120 frames, zoom moves by exactly one each frame and its lowest value is 139. A zoomStep
  // of 1 at the end means it has turned and is rising again.
  for (int i = 0; i < 120; ++i) {
    const int before = intro.State().zoom;
    intro.RenderFrame();
    EXPECT_EQ(std::abs(intro.State().zoom - before), 1);
    low = std::min(low, intro.State().zoom);
  }
  EXPECT_EQ(low, 139);
  EXPECT_EQ(intro.State().zoomStep, 1);
}

TEST_F(IntroFrames, TextFadesOutAtTheLeftEdgeOfItsBand) {
  TIntro intro;
  intro.Init(*art_, 3);
  const auto& overlay = intro.Overlay();
  int inkNearLeft = 0;
  // Column 0 of rows 8 to 32 never gets ink, while columns 1 to 15 get some over the run. So the
  // text thins out toward the edge rather than stopping short of it.
  for (int i = 0; i < 200; ++i) {  // the message reaches the left edge after 190 frames
    intro.RenderFrame();
    for (int row = 8; row <= 32; ++row) {
      ASSERT_EQ(overlay[row * kIntroWidth], 0) << "frame " << i << " row " << row;
      for (int col = 1; col < 16; ++col) inkNearLeft += overlay[row * kIntroWidth + col] != 0;
    }
  }
  EXPECT_GT(inkNearLeft, 0);
}

// ---- the box ----------------------------------------------------------------

enum class Closer { Escape, Enter, Return, Click };

class AboutBoxClose : public testing::TestWithParam<Closer> {};

// Enter is the keypad key and Return the main one. The click lands at (100, 100), inside the box.
void Close(TAboutBox& box, Closer how) {
  switch (how) {
    case Closer::Escape: QTest::keyClick(&box, Qt::Key_Escape); break;
    case Closer::Enter: QTest::keyClick(&box, Qt::Key_Enter); break;
    case Closer::Return: QTest::keyClick(&box, Qt::Key_Return); break;
    case Closer::Click: QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 100)); break;
  }
}

TEST_P(AboutBoxClose, EndsTheAnimationAndClosesTheBox) {
  TAboutBox box;
  // The box is 382 by 262, and the intro counts as stopped until the box is shown.
  EXPECT_EQ(box.size(), QSize(382, 262));
  EXPECT_TRUE(box.IntroStopped);
  box.show();
  QTest::keyClick(&box, Qt::Key_A);  // any other key does nothing
  QTest::qWait(150);
  ASSERT_TRUE(box.isVisible());
  ASSERT_FALSE(box.IntroStopped);
  Close(box, GetParam());
  EXPECT_TRUE(box.IntroStopped);
  EXPECT_FALSE(box.isVisible());
  // The renderer is read right after closing. An az that is unchanged 100 ms later shows that no
  // frames are rendered once the box has closed.
  const IntroState stopped = IntroRenderer().State();
  QTest::qWait(100);
  EXPECT_EQ(IntroRenderer().State().az, stopped.az);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxClose,
                         testing::Values(Closer::Escape, Closer::Enter, Closer::Return, Closer::Click));

TEST(AboutBox, PaintsTheFrameAtOneOneInsideItsLine) {
  TAboutBox box;
  // grab paints the box without showing it.
  const QImage look = box.grab().toImage();
  ASSERT_EQ(look.size(), QSize(382, 262));
  const QRgb shadow = SystemColour(SysColour::ButtonShadow).rgb();
  const QRgb highlight = SystemColour(SysColour::ButtonHighlight).rgb();
  // The shadow lines the left and top edges, and the highlight lines the right and bottom.
  EXPECT_EQ(look.pixel(0, 100), shadow);
  EXPECT_EQ(look.pixel(100, 0), shadow);
  EXPECT_EQ(look.pixel(381, 100), highlight);
  EXPECT_EQ(look.pixel(100, 261), highlight);
  // Frame rows are stored bottom-up: the top line of the picture is the last row.
  const std::vector<std::uint32_t>& frame = IntroRenderer().Frame();
  // Each frame pixel x, y shows at x + 1, y + 1, and picture line y is frame row 259 - y, so (190,
  // 130) reads row 129. Alpha is masked off before comparing.
  for (auto [x, y] : {std::pair{0, 0}, {379, 0}, {0, 259}, {379, 259}, {190, 130}})
    EXPECT_EQ(look.pixel(x + 1, y + 1) & 0xFFFFFF, frame[(259 - y) * kIntroWidth + x]) << x << "," << y;
}

TEST(AboutBox, ClosingBeforeTheFirstFrameNeverStartsTheAnimation) {
  TAboutBox box;
  // az is read before showing and compared after an Escape pressed before any frame.
  const int az = IntroRenderer().State().az;
  box.show();
  QTest::keyClick(&box, Qt::Key_Escape);
  QTest::qWait(100);
  EXPECT_TRUE(box.IntroStopped);
  EXPECT_EQ(IntroRenderer().State().az, az);
}

TEST(AboutBox, SecondShowingContinuesTheAnimation) {
  TAboutBox box;
  QWidget main;
  main.resize(600, 500);
  int after[2] = {0, 0};
  for (int& az : after) {
    // Run with &main returns only once the box has closed, so the Escape sent by the timer after
    // 200 ms ends each showing.
    QTimer::singleShot(200, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
    box.Run(&main);
    EXPECT_TRUE(box.IntroStopped);
    az = IntroRenderer().State().az;
  }
  // Three angle steps a frame from 3 after the first frame: the second
  // showing went on from where the first one stopped.
  EXPECT_GT(after[0], 3);
  EXPECT_GT(after[1], after[0]);
}

}  // namespace
