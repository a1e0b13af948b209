/*
 * Draws the peer's board message in a fixed 128 by 128 dialog, one filled square for each cell
 * that is not '+', and hides the window on a click released inside it; ShowBoard stores the text
 * and brings the window forward, and paintEvent redraws it.
 */
#include "remote_field.h"

#include <QMouseEvent>
#include <QPainter>

#include "board.h"

TRemoteField::TRemoteField(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setWindowTitle(QStringLiteral("R_BRD"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(128, 128);
  setCursor(Qt::PointingHandCursor);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  move(209, 116);
}

void TRemoteField::SetBoardText(const QByteArray& text) { BoardText = text.left(MaxBoardText); }

void TRemoteField::ShowBoard(const QByteArray& text) {
  SetBoardText(text);
  show();
  raise();
  activateWindow();
  update();
}

void TRemoteField::FormPaint() {
  const int n = BoardSize;
  const int cw = width() / n, ch = height() / n;
  QPainter painter(this);
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      // Cells follow the leading "D" column by column: on an 8 by 8 board, cell x=2, y=3 is byte 1
      // + 2*8 + 3 = 20. Each square is 128/8 = 16 pixels, filled 15 by 15; a short message leaves
      // its missing cells empty.
      const qsizetype at = 1 + qsizetype(x) * n + y;
      if (at >= BoardText.size() || BoardText[at] == '+') continue;
      const char cell = BoardText[at];
      const QColor colour = cell == 'b' ? QColor(Qt::black)
                            : cell == 'w' ? QColor(Qt::white)
                                          : QColor(127, 127, 127);
      // Right and bottom edges excluded: a one-pixel gap between squares.
      painter.fillRect(x * cw, y * ch, cw - 1, ch - 1, colour);
    }
  }
}

void TRemoteField::FormClick() { hide(); }

void TRemoteField::paintEvent(QPaintEvent*) { FormPaint(); }

void TRemoteField::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged out of the window and released there does not hide it.
  if (rect().contains(event->position().toPoint())) FormClick();
}
