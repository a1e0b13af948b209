// The remote board window: its frame, the painting of the squares, and the
// click that hides it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "board.h"
#include "remote_field.h"

namespace {

// The initial 8x8 position as board text: column by column, each from the top.
QByteArray Initial8() {
  return "D" + QByteArray(27, '+') + "wb" + QByteArray(6, '+') + "bw" + QByteArray(27, '+');
}

QImage Painted(TRemoteField& field) { return field.grab().toImage(); }

TEST(RemoteField, FrameHasNoIconsAndAHandPointer) {
  TRemoteField field;
  EXPECT_EQ(field.windowTitle(), "R_BRD");
  EXPECT_EQ(field.size(), QSize(128, 128));
  EXPECT_EQ(field.minimumSize(), field.maximumSize());
  EXPECT_FALSE(field.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(field.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(field.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(field.pos(), QPoint(209, 116));
  EXPECT_TRUE(field.BoardText.isEmpty());
  EXPECT_FALSE(field.isVisible());
}

// Every pixel of a cell's square has the expected colour; the right column
// and bottom row of the cell show the background.
void ExpectCell(const QImage& image, int x, int y, int cw, int ch, QColor square, QColor background) {
  for (int px = x * cw; px < (x + 1) * cw; ++px) {
    for (int py = y * ch; py < (y + 1) * ch; ++py) {
      const bool gap = px == (x + 1) * cw - 1 || py == (y + 1) * ch - 1;
      ASSERT_EQ(image.pixelColor(px, py), gap ? background : square)
          << "cell " << x << "," << y << " pixel " << px << "," << py;
    }
  }
}

TEST(RemoteField, PaintsTheInitial8x8Position) {
  BoardSize = 8;
  TRemoteField field;
  field.ShowBoard(Initial8());
  EXPECT_TRUE(field.isVisible());
  const QImage image = Painted(field);
  const QColor background = field.palette().color(QPalette::Button);
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      QColor square = background;
      if ((x == 3 && y == 3) || (x == 4 && y == 4)) square = Qt::white;
      if ((x == 3 && y == 4) || (x == 4 && y == 3)) square = Qt::black;
      ExpectCell(image, x, y, 16, 16, square, background);
    }
  }
}

// A 10x10 board: squares of 11 x 11 with a one-pixel gap, an 8-pixel strip
// of background at the right and bottom; any other letter is grey.
TEST(RemoteField, Paints10x10SquaresAndGreyForOtherLetters) {
  BoardSize = 10;
  const QByteArray letters = "wb+xW";
  QByteArray text = "D";
  for (int i = 0; i < 100; ++i) text += letters[(i * 7 + i / 10) % letters.size()];
  TRemoteField field;
  field.ShowBoard(text);
  const QImage image = Painted(field);
  const QColor background = field.palette().color(QPalette::Button);
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      const char c = text[1 + x * 10 + y];
      const QColor square = c == 'w' ? QColor(Qt::white)
                            : c == 'b' ? QColor(Qt::black)
                            : c == '+' ? background
                                       : QColor(127, 127, 127);
      ExpectCell(image, x, y, 12, 12, square, background);
    }
  }
  for (int i = 0; i < 128; ++i) {
    for (int edge = 120; edge < 128; ++edge) {
      EXPECT_EQ(image.pixelColor(edge, i), background);
      EXPECT_EQ(image.pixelColor(i, edge), background);
    }
  }
  BoardSize = 8;
}

// A short board text paints only the cells it reaches; a long one is kept
// only as far as a board goes.
TEST(RemoteField, ShortTextPaintsWhatItHoldsAndLongTextIsCut) {
  BoardSize = 8;
  TRemoteField field;
  field.ShowBoard("Dbw");
  const QImage image = Painted(field);
  const QColor background = field.palette().color(QPalette::Button);
  ExpectCell(image, 0, 0, 16, 16, Qt::black, background);
  ExpectCell(image, 0, 1, 16, 16, Qt::white, background);
  ExpectCell(image, 0, 2, 16, 16, background, background);
  ExpectCell(image, 7, 7, 16, 16, background, background);
  field.SetBoardText(QByteArray(1 << 20, 'b'));
  EXPECT_EQ(field.BoardText, QByteArray(TRemoteField::MaxBoardText, 'b'));
}

TEST(RemoteField, ClickHidesAndANewBoardShowsAtOnce) {
  BoardSize = 8;
  TRemoteField field;
  field.ShowBoard(Initial8());
  QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_FALSE(field.isVisible());
  field.ShowBoard("D" + QByteArray(64, 'b'));
  EXPECT_TRUE(field.isVisible());
  field.ShowBoard("D" + QByteArray(64, 'w'));
  EXPECT_EQ(field.BoardText, "D" + QByteArray(64, 'w'));
  EXPECT_EQ(Painted(field).pixelColor(120, 8), QColor(Qt::white));
}

}  // namespace
