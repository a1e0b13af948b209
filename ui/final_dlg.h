// The information dialog: a pass or the end of the game.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFinalDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TFinalDlg(QWidget* parent = nullptr);

  QLabel* FinalMessage;
  QPushButton* BitBtn1;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
