// The rules window "О игре...": the rules and a short guide as formatted
// text, loaded once from the program's resources.
#pragma once

#include <QDialog>

class QPushButton;
class QSizeGrip;
class QTextEdit;

class TRulersDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TRulersDlg(QWidget* parent = nullptr);

  QPushButton* BitBtn1;
  QTextEdit* Memo1;
  QSizeGrip* SizeGrip;

  // Before the first showing: gives the window its outer size of 491 x 492
  // and outer minimum of 200 x 200, reckoning with the frame the window
  // system will add (the main window's, until the rules window has its own).
  // Later showings keep the size the user gave it.
  void FitOuterSize(const QWidget* mainWindow);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate();
  void FormResize();

  bool sized_ = false;
};
