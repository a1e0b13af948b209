// What reaches the window from the program's bottom-up surfaces: opaque
// whatever their fourth bytes hold, pixel-exact on screens scaled by whole
// factors and evenly filtered on fractionally scaled ones.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "about_box.h"
#include "board_view.h"
#include "form_fixture.h"
#include "grholder.h"
#include "intro.h"

namespace {

// The widget's own painting blended over a white desktop, as a compositor
// that reads the fourth byte as opacity shows it; ratio is the screen's
// scale. Only what the widget paints reaches the image.
QImage OverWhite(QWidget* widget, qreal ratio = 1, const QRegion& region = {}) {
  QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  const QRegion painted = region.isEmpty() ? QRegion(widget->rect()) : region;
  widget->render(&image, painted.boundingRect().topLeft(), painted, QWidget::RenderFlags(QWidget::DrawChildren));
  return image;
}

// Every pixel of the bottom-up surface, found at origin of the image, shows
// its own colour at full opacity; the surface's fourth bytes are all 0.
void ExpectShownOpaque(const QImage& shown, QPoint origin, const std::uint32_t* pixels, int width,
                       int height) {
  int wrong = 0, zeroFourth = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t own = pixels[(height - 1 - y) * width + x];
      if ((own >> 24) == 0) ++zeroFourth;
      if (shown.pixel(origin.x() + x, origin.y() + y) != (own | 0xFF000000u) && wrong++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y << " shown as " << std::hex
                      << shown.pixel(origin.x() + x, origin.y() + y) << ", its own colour " << own;
    }
  EXPECT_EQ(zeroFourth, width * height);
  EXPECT_EQ(wrong, 0);
}

using ScreenLook = FormTest;

TEST_F(ScreenLook, BoardIsShownOpaqueOverAWhiteDesktop) {
  Open();
  PointAt(2, 3);  // the selection frame too
  const QImage shown = OverWhite(form->Board);
  ExpectShownOpaque(shown, {2, 2}, WorkSurface->Pixels(), WorkWidth, WorkHeight);
  WorkSurface->Unlock();
}

TEST(ScreenLookAbout, IntroIsShownOpaqueOverAWhiteDesktop) {
  TAboutBox box;
  ExpectShownOpaque(OverWhite(&box), {1, 1}, IntroRenderer().Frame().data(), kIntroWidth, kIntroHeight);
}

TEST_F(ScreenLook, DoubledScreenShowsEverySurfacePixelAsASquare) {
  Open();
  const QImage shown = OverWhite(form->Board, 2);
  const std::uint32_t* pixels = WorkSurface->Pixels();
  int wrong = 0;
  for (int y = 0; y < WorkHeight; ++y)
    for (int x = 0; x < WorkWidth; ++x) {
      const QRgb own = pixels[(WorkHeight - 1 - y) * WorkWidth + x] | 0xFF000000u;
      for (int d = 0; d < 4; ++d) wrong += shown.pixel(2 * (x + 2) + d % 2, 2 * (y + 2) + d / 2) != own;
    }
  WorkSurface->Unlock();
  EXPECT_EQ(wrong, 0);
}

// At 1.5 nearest-neighbour scaling makes every other grid line two screen
// pixels wide and the rest one; each line must carry the same ink.
TEST_F(ScreenLook, AtOneAndAHalfEveryGridLineHasOneWidth) {
  Open();
  // The board's grid alone: a dark line at the left and top edge of every
  // cell, and along the right and bottom edge of the last ones.
  constexpr int paper = 0xE0, ink = 0x10;
  const int c = form->CellSize, edge = 20 + BoardSize * c;
  auto onLine = [&](int v) { return v >= 20 && v <= edge && (v - 20) % c == 0; };
  std::uint32_t* pixels = WorkSurface->Pixels();
  for (int y = 0; y < WorkHeight; ++y)
    for (int x = 0; x < WorkWidth; ++x)
      pixels[(WorkHeight - 1 - y) * WorkWidth + x] = (onLine(x) || onLine(y) ? ink : paper) * 0x010101u;
  WorkSurface->Unlock();
  const QImage shown = OverWhite(form->Board, 1.5);
  // The ink of the line at widget coordinate at, across it along the
  // screen row or column through the middle of the first cell, in screen
  // pixels of full ink.
  auto width = [&](int at, bool vertical) {
    const int across = qRound(1.5 * (22 + c / 2));
    double sum = 0;
    for (int d = int(1.5 * (at - 4)); d <= int(1.5 * (at + 4)); ++d) {
      const int v = qBlue(vertical ? shown.pixel(d, across) : shown.pixel(across, d));
      sum += double(paper - v) / (paper - ink);
    }
    return sum;
  };
  for (int k = 0; k <= BoardSize; ++k)
    for (bool vertical : {true, false}) {
      SCOPED_TRACE(testing::Message() << "line " << k << (vertical ? " down" : " across"));
      EXPECT_NEAR(width(22 + k * c, vertical), 1.5, 0.02);
    }
}

// A part repainted alone (a cell, as a flip frame or the selection frame
// repaints) shows the same screen pixels as the whole board painted at once.
TEST_F(ScreenLook, AtOneAndAHalfARepaintedCellJoinsItsNeighbours) {
  Open();
  const QImage whole = OverWhite(form->Board, 1.5);
  const int c = form->CellSize;
  const QRect cell(22 + 3 * c, 22 + 4 * c, c, c);
  const QImage part = OverWhite(form->Board, 1.5, cell);
  // Screen pixels wholly inside the cell.
  const QRect inside(QPoint(int(std::ceil(1.5 * cell.left())), int(std::ceil(1.5 * cell.top()))),
                     QPoint(int(1.5 * (cell.right() + 1)) - 1, int(1.5 * (cell.bottom() + 1)) - 1));
  // Filtering may round a channel differently by a step or two; a seam
  // shows the colour of a pixel outside the cell.
  int differ = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb a = part.pixel(x, y), b = whole.pixel(x, y);
      const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      if (most > 2 && differ++ < 5)
        ADD_FAILURE() << "screen pixel " << x << "," << y << ": " << std::hex << a << " alone, " << b << " in the whole";
    }
  EXPECT_EQ(differ, 0);
}

}  // namespace
