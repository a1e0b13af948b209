// The remote board window "R_BRD": the peer's live board as the peer's copy
// holds it, drawn as small squares. Not modal; a click hides it.
#pragma once

#include <QByteArray>
#include <QWidget>

class TRemoteField : public QWidget {
  Q_OBJECT

 public:
  // The most of a board message that is kept: "D" and 10 x 10 cells.
  static constexpr int MaxBoardText = 1 + 10 * 10;

  explicit TRemoteField(QWidget* parent = nullptr);

  // The last board message, its leading "D" included.
  QByteArray BoardText;

  // Replaces BoardText (only the first MaxBoardText bytes are kept).
  void SetBoardText(const QByteArray& text);
  // A board message arrived: keep it, show the window in front and repaint.
  void ShowBoard(const QByteArray& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Draws BoardText for the local board size.
  void FormPaint();
  void FormClick();
};
