/*
 * A widget that copies the work surface into itself 2 pixels in from its edges, draws a sunken
 * frame around it and an optional busy panel over it, and passes pointer and key input to the
 * owning TKantariForm.
 */
#include "board_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "dib_draw.h"
#include "grholder.h"
#include "kantari_form.h"
#include "system_colours.h"

BoardView::BoardView(TKantariForm* form) : QWidget(form), form_(form) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The work surface and the frame cover everything: no background erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::SetBusyFrame(const QImage& frame, QPoint at) {
  busyFrame_ = frame;
  busyAt_ = at;
  // repaint paints only the frame's rectangle, and paints it at once instead of queueing an
  // update.
  repaint(QRect(at, frame.size()));
}

// Nothing is repainted here: the old panel stays on screen until its area is painted again.
void BoardView::ClearBusyFrame() { busyFrame_ = QImage(); }

void BoardView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setClipRegion(e->region());
  if (WorkSurface != nullptr) {
    // The event area is moved into surface coordinates and clipped to the surface. For example,
    // (0,0 10×10) becomes (0,0 8×8), drawn at (2,2).
    const QRect r = e->rect().translated(-2, -2).intersected(QRect(0, 0, WorkWidth, WorkHeight));
    if (!r.isEmpty()) {
      SetPictureSize(WorkWidth, WorkHeight);
      DrawDibDraw(p, r.left() + 2, r.top() + 2, WorkSurface->Lock(), WorkWidth, WorkHeight, r.left(),
                  r.top(), r.width(), r.height());
      // Every Lock is paired with an Unlock once the copy is done.
      WorkSurface->Unlock();
    }
  }
  // The frame is drawn after the surface and the busy panel last, so the panel lies on top.
  PaintSunkenFrame(p);
  if (!busyFrame_.isNull()) p.drawImage(busyAt_, busyFrame_);
  if (PaintedHook) PaintedHook(e->rect());
}

// Two-pixel sunken frame around the work surface. Each line fills its own
// pixels: a pen would straddle them and, on a scaled screen, spill onto the
// board's edge.
void BoardView::PaintSunkenFrame(QPainter& p) {
  const int w = width(), h = height();
  auto line = [&](SysColour colour, QPoint from, QPoint to) {
    p.fillRect(QRect(from, to).normalized(), SystemColour(colour));
  };
  // Outer ring: shadow on the top and left, highlight on the bottom and right; the inner ring
  // repeats this in darker and lighter shades, so the board looks sunken.
  line(SysColour::ButtonShadow, {0, 0}, {0, h - 2});
  line(SysColour::ButtonHighlight, {0, h - 1}, {w - 2, h - 1});
  line(SysColour::ButtonHighlight, {w - 1, h - 1}, {w - 1, 1});
  line(SysColour::ButtonShadow, {w - 1, 0}, {1, 0});
  line(SysColour::DarkShadow3D, {1, 1}, {1, h - 3});
  line(SysColour::Light3D, {1, h - 2}, {w - 3, h - 2});
  line(SysColour::Light3D, {w - 2, h - 2}, {w - 2, 2});
  line(SysColour::DarkShadow3D, {w - 2, 1}, {2, 1});
}

void BoardView::mouseMoveEvent(QMouseEvent* e) {
  // Widget coordinates, which include the 2-pixel frame.
  form_->FormMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void BoardView::mouseReleaseEvent(QMouseEvent* e) {
  // A click counts only when the left button is released inside the widget, so a press dragged out
  // of it is dropped.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) form_->FormClick();
}

void BoardView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    // Keys are passed as the Windows virtual-key codes: 13 Enter, 32 Space, 37 to 40 the arrows.
    case Qt::Key_Enter: form_->FormKeyDown(13); break;
    case Qt::Key_Space: form_->FormKeyDown(32); break;
    case Qt::Key_Left: form_->FormKeyDown(37); break;
    case Qt::Key_Up: form_->FormKeyDown(38); break;
    case Qt::Key_Right: form_->FormKeyDown(39); break;
    case Qt::Key_Down: form_->FormKeyDown(40); break;
    default:
      // Any other key gives code 0, then each typed character, and then goes to QWidget for the
      // default handling.
      form_->FormKeyDown(0);
      for (const QChar c : e->text()) form_->FormKeyPress(c);
      QWidget::keyPressEvent(e);
      break;
  }
}
