// The board area of the main window: shows the work surface inside a sunken
// frame and passes the pointer, clicks and keys to the main window.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class TKantariForm;

class BoardView : public QWidget {
  Q_OBJECT

 public:
  explicit BoardView(TKantariForm* form);

  // The busy panel drawn over the board while one runs (null image: none).
  void SetBusyFrame(const QImage& frame, QPoint at);
  void ClearBusyFrame();
  bool HasBusyFrame() const { return !busyFrame_.isNull(); }

  // Test hook: called after each paint with the area painted.
  std::function<void(const QRect&)> PaintedHook;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PaintSunkenFrame(QPainter& p);

  TKantariForm* form_;
  QImage busyFrame_;
  QPoint busyAt_;
};
