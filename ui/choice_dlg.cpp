/*
 * A fixed-size modal dialog whose three buttons each close it with their own Choice value through
 * done(). Run returns that value from exec, and Esc or the close box give GoOnBrowsing.
 */
#include "choice_dlg.h"

#include "dialog_kit.h"

#include <QGroupBox>
#include <QPushButton>

TChoice::TChoice(QWidget* parent) : QDialog(parent) {
  // The captions fill the buttons: a compact face, metric-compatible with
  // the one the dialog was laid out for, keeps them whole.
  QFont face(QStringLiteral("Arial"));
  // A pixel size, not a point size, so the captions keep their size on any screen resolution.
  face.setPixelSize(12);
  setFont(face);
  setWindowTitle(QStringLiteral("Выбор действия..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The fixed size matches the hand-placed group box and buttons.
  setFixedSize(319, 145);
  GroupBox1 = new QGroupBox(QStringLiteral("Выберете Ваше действие"), this);
  GroupBox1->setGeometry(7, 8, 305, 129);
  // Created in tab order: browsing first, although it is the lowest button.
  BitBtn1 = MakeButton(QStringLiteral("Продолжить просмотр партии..."),
                       QStringLiteral("BUTTON_BROWSE"), 88, GoOnBrowsing);
  BitBtn2 = MakeButton(QStringLiteral("Продолжить партию с текущей позиции..."),
                       QStringLiteral("BUTTON_CONTINUE_HERE"), 24, ContinueFromHere);
  BitBtn3 = MakeButton(QStringLiteral("Продолжить партию с конечной позиции..."),
                       QStringLiteral("BUTTON_CONTINUE_END"), 56, ContinueFromEnd);
}

QPushButton* TChoice::MakeButton(const QString& caption, const QString& glyph, int top,
                                 int result) {
  auto* button = new QPushButton(caption, GroupBox1);
  button->setGeometry(14, top, 277, 25);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(ButtonGlyph(glyph));
  // Each button closes the dialog with the result it was made with.
  connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  return button;
}

TChoice::Choice TChoice::Run() { return static_cast<Choice>(exec()); }

// done(GoOnBrowsing) rather than QDialog::reject, so Run never sees 0.
void TChoice::reject() { done(GoOnBrowsing); }

void TChoice::showEvent(QShowEvent* event) {
  // Clears the result left by an earlier showing; the focus is set after the base showEvent.
  setResult(0);
  QDialog::showEvent(event);
  BitBtn1->setFocus();
}
