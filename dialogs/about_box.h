// The about box "О программе...": its whole client area plays the intro
// until a click, Esc or Enter closes it.
#pragma once

#include <QDialog>

class QTimer;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  // Places the box centred over the main window and shows it modally; the
  // animation stops when the box closes and continues at the next showing.
  void Run(QWidget* mainWindow);

  // Delays the first frame after showing; its event starts the animation.
  QTimer* IntrosTimer;
  // True while no animation runs, or when the running one is asked to end.
  bool IntroStopped = true;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormCreate();
  void IntrosTimerTimer();
  void IntroFrameStep();
  void IntrosImageClick();
  void StopIntro();

  // Paces the frames: the next one 62 ms after the start of the last.
  QTimer* FrameTimer;
};
