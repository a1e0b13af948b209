// The choice offered by a click on a browsed position: go on browsing,
// continue the game from the shown position, or from its last position.
#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;

class TChoice : public QDialog {
  Q_OBJECT

 public:
  // The dialog's results.
  enum Choice { GoOnBrowsing = 2, ContinueFromEnd = 3, ContinueFromHere = 4 };

  explicit TChoice(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QPushButton* BitBtn1;  // "Продолжить просмотр партии...", result 2
  QPushButton* BitBtn2;  // "Продолжить партию с текущей позиции...", result 4
  QPushButton* BitBtn3;  // "Продолжить партию с конечной позиции...", result 3

  // Shows the dialog modally; the chosen result.
  Choice Run();

 public slots:
  // Esc and the close box mean going on browsing.
  void reject() override;

 protected:
  // FormShow: no result yet, the first button has the focus.
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* MakeButton(const QString& caption, const QString& glyph, int top, int result);
};
