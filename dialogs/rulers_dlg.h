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

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate();
  void FormResize();
};
