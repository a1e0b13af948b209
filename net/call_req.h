// The incoming-call dialog "Подтверждение вызова": who calls, on which
// conditions, and a 30-second countdown on the No button after which the
// dialog refuses by itself.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// What the dialog shows, written by the call request handling before each
// showing: the caller's name, the colour the callee will play ("тёмными" or
// "светлыми") and the board size ("8 на 8" or "10 на 10").
extern QString CallerName;
extern QString CallerColourText;
extern QString CallerSizeText;

class TCallReq : public QDialog {
  Q_OBJECT

 public:
  explicit TCallReq(QWidget* parent = nullptr);

  QFrame* Bevel1;
  QLabel* Label1;
  QLabel* ReqLabel;
  QLabel* Label3;
  QLabel* ReqLColor;
  QLabel* Label4;
  QLabel* ReqLSize;
  QLabel* Label2;
  QProgressBar* ReqProgressBar;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;
  // Ticks every 100 ms while the dialog is shown; 300 ticks end the wait.
  QTimer* ReqTimer;

  // True from FormShow until FormClose.
  bool ReqShowing = false;

  // Fills the labels from the caller's values and starts the countdown at 0.
  void FormShow();
  // Clears ReqShowing.
  void FormClose();
  // One step of the countdown: the bar, the No caption, the time-out.
  void ReqTimerTimer();
  // Closes the dialog as a refusal when it is showing (the caller left).
  void CloseAsRefused();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void CreateLabels();
  void CreateButtons();
};
