#include "call_req.h"

#include <QFrame>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "dialog_kit.h"

QString CallerName = QStringLiteral("NO_NAME");
QString CallerColourText = QStringLiteral("???");
QString CallerSizeText = QStringLiteral("???");

namespace {

constexpr int TicksToWait = 300;  // 30 seconds of 100 ms

// A label sized to its text. Texts from the network are never read as markup.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

void SetQuoted(QLabel* label, const QString& text) {
  label->setText(QLatin1Char('"') + text + QLatin1Char('"'));
  label->adjustSize();
}

}  // namespace

TCallReq::TCallReq(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Подтверждение вызова"));
  setFixedSize(313, 160);
  // The values stand 112 px right of their captions: a face of Arial's
  // narrow metrics at 12 px leaves room for the longest caption.
  QFont face(QStringLiteral("Arial"));
  face.setPixelSize(12);
  setFont(face);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  CreateLabels();
  CreateButtons();
  ReqTimer = new QTimer(this);
  ReqTimer->setInterval(100);
  connect(ReqTimer, &QTimer::timeout, this, &TCallReq::ReqTimerTimer);
}

void TCallReq::CreateLabels() {
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 297, 113);
  Label1 = MakeLabel(this, QStringLiteral("Поступил вызов от:"), 16, 16);
  ReqLabel = MakeLabel(this, QString(), 128, 16);
  Label3 = MakeLabel(this, QStringLiteral("Вы будете играть:"), 16, 32);
  ReqLColor = MakeLabel(this, QString(), 128, 32);
  Label4 = MakeLabel(this, QStringLiteral("Размер поля:"), 16, 48);
  ReqLSize = MakeLabel(this, QString(), 128, 48);
  Label2 = MakeLabel(this, QStringLiteral("Желаете ли Вы принять вызов ?"), 16, 72);
  ReqProgressBar = new QProgressBar(this);
  ReqProgressBar->setGeometry(20, 99, 273, 13);
  ReqProgressBar->setRange(0, TicksToWait);
  ReqProgressBar->setTextVisible(false);
}

// Enter (anywhere but on the No button) accepts through the default button.
void TCallReq::CreateButtons() {
  OkBtn = new QPushButton(QStringLiteral("Да"), this);
  OkBtn->setGeometry(59, 127, 90, 25);
  OkBtn->setIcon(ButtonGlyph(QStringLiteral("BUTTON_YES")));
  OkBtn->setCursor(Qt::PointingHandCursor);
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Нет=30"), this);
  CancelBtn->setGeometry(163, 127, 90, 25);
  CancelBtn->setIcon(ButtonGlyph(QStringLiteral("BUTTON_NO")));
  CancelBtn->setCursor(Qt::PointingHandCursor);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCallReq::FormShow() {
  SetQuoted(ReqLabel, CallerName);
  SetQuoted(ReqLSize, CallerSizeText);
  SetQuoted(ReqLColor, CallerColourText);
  ReqProgressBar->setValue(0);
  CancelBtn->setText(QStringLiteral("Нет=30"));
  ReqShowing = true;
}

void TCallReq::FormClose() { ReqShowing = false; }

void TCallReq::ReqTimerTimer() {
  ReqProgressBar->setValue(ReqProgressBar->value() + 1);
  const int seconds = ReqProgressBar->value() / 10;
  CancelBtn->setText(QStringLiteral("Нет=") + QString::number(30 - seconds));
  if (seconds >= 30) reject();
}

void TCallReq::CloseAsRefused() {
  if (isVisible()) reject();
}

// The countdown runs only while the dialog is shown; each showing starts it
// again from 0. "Да" takes the focus at every showing: the focus a refusal
// left on "Нет" would otherwise turn the next Enter into a refusal.
void TCallReq::showEvent(QShowEvent* event) {
  FormShow();
  ReqTimer->start();
  QDialog::showEvent(event);
  OkBtn->setFocus();
}

void TCallReq::done(int result) {
  ReqTimer->stop();
  FormClose();
  QDialog::done(result);
}
