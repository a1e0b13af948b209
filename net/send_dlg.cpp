/*
 * Text-message dialog: a read-only log of received and sent lines, an editable combo box holding
 * earlier sent texts, and Send and Cancel buttons. Confirming through done() cuts the typed text
 * to NetSession::TextLimit, logs it and emits TextSent. The window owner calls AppendReceived for
 * texts from the peer. FormResize rebuilds the layout on every resize, and Esc is caught by an
 * event filter on the controls.
 */
#include "send_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>

#include "dialog_kit.h"
#include "net_session.h"

namespace {

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& glyph, int left,
                        int top) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(left, top, 111, 31);
  button->setIcon(ButtonGlyph(glyph));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// The note names the real send limit, so it changes with NetSession::TextLimit.
const QString TSendDlg::CutNote =
    QStringLiteral("(отправлены первые %1 символов сообщения)").arg(NetSession::TextLimit);

TSendDlg::TSendDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Отправить сообщение..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(240, 220);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  CreateControls();
  // Resizing runs FormResize, which reads every control's geometry, so the controls have to exist
  // before this call.
  resize(433, 386);
}

void TSendDlg::CreateControls() {
  GroupBox1 = new QGroupBox(QStringLiteral("Протокол сообщений"), this);
  GroupBox1->setGeometry(9, 9, 357, 140);
  ResivedMessages = new QPlainTextEdit(GroupBox1);
  ResivedMessages->setGeometry(10, 20, 303, 90);
  ResivedMessages->setReadOnly(true);
  ResivedMessages->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ResivedMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Past MaxLogLines the oldest lines are dropped, so a long session does not grow the log without
  // bound.
  ResivedMessages->setMaximumBlockCount(MaxLogLines);

  GroupBox2 = new QGroupBox(QStringLiteral("Отправленные сообщения"), this);
  GroupBox2->setGeometry(9, 197, 360, 60);
  SendedMessages = new QComboBox(GroupBox2);
  SendedMessages->setGeometry(10, 23, 303, 24);
  SendedMessages->setEditable(true);
  // Pressing Enter does not add to the list; RecordSent puts each sent text at the top.
  SendedMessages->setInsertPolicy(QComboBox::NoInsert);
  SendedMessages->setEditText(QStringLiteral("Привет !"));

  OKBtn = MakeButton(this, QStringLiteral("Отправить"), QStringLiteral("BUTTON_SEND"), 10, 267);
  OKBtn->setDefault(true);
  CancelBtn = MakeButton(this, QStringLiteral("Отменить"), QStringLiteral("BUTTON_CANCEL"), 128, 267);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  SizeGrip = new QSizeGrip(this);
  SizeGrip->setGeometry(335, 266, 31, 31);

  // The combo box's own line edit takes the key presses while typing, so it is filtered as well as
  // the combo box.
  for (QWidget* control : {static_cast<QWidget*>(ResivedMessages), static_cast<QWidget*>(SendedMessages),
                           static_cast<QWidget*>(SendedMessages->lineEdit()),
                           static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn)})
    control->installEventFilter(this);
}

void TSendDlg::AppendReceived(const QString& text) {
  AppendLine(QStringLiteral(">>"), text);
  ScrollLogToEnd();
}

void TSendDlg::ScrollLogToEnd() {
  QScrollBar* bar = ResivedMessages->verticalScrollBar();
  bar->setValue(bar->maximum());
}

void TSendDlg::AppendLine(const QString& prefix, const QString& text) {
  // Only the first MaxLineLength characters of a text reach the log.
  ResivedMessages->appendPlainText(prefix + text.left(MaxLineLength));
}

void TSendDlg::RecordSent(const QString& text) {
  SendedMessages->insertItem(0, text);
  SendedMessages->setEditText(text);
  AppendLine(QStringLiteral("<<"), text);
  ScrollLogToEnd();
}

// Confirming records the text and hands it on; the field keeps the text.
// A text over the limit goes out cut, and the log says so.
void TSendDlg::done(int result) {
  // The text is read before the dialog closes; on reject nothing is recorded or sent.
  const QString typed = SendedMessages->currentText();
  QDialog::done(result);
  if (result != Accepted) return;
  // Typing 620 characters sends the first 500; the log shows those 500 and then the cut note.
  const QString text = typed.left(NetSession::TextLimit);
  RecordSent(text);
  if (text.size() < typed.size()) {
    ResivedMessages->appendPlainText(CutNote);
    ScrollLogToEnd();
  }
  emit TextSent(text);
}

// Buttons as a centred pair 10 pixels above the bottom, the grip in the
// corner, the log growing with the window.
void TSendDlg::FormResize() {
  const int w = width(), h = height();
  // With w=433 and two 111-pixel buttons, OK goes to x=(433-111-111-10)/2=100 and Cancel to
  // (433-111+111+10)/2=221, which is 100+111+10.
  OKBtn->move((w - OKBtn->width() - CancelBtn->width() - 10) / 2, h - OKBtn->height() - 10);
  CancelBtn->move((w - CancelBtn->width() + OKBtn->width() + 10) / 2, h - CancelBtn->height() - 10);
  SizeGrip->move(w - SizeGrip->width(), h - SizeGrip->height());
  // At h=386 the log group is 386-60-31-30=265 high, the message group starts at 275 and ends at
  // 335, and the buttons sit at 345, which leaves a 10-pixel gap.
  GroupBox1->setGeometry(5, 5, w - 10, h - GroupBox2->height() - OKBtn->height() - 30);
  GroupBox2->setGeometry(5, GroupBox1->height() + 10, w - 10, GroupBox2->height());
  // Both edits are children of their group boxes, so these offsets are inside the group: x comes
  // to 10, as in CreateControls.
  SendedMessages->setGeometry(GroupBox2->x() + 5, SendedMessages->y(), GroupBox2->width() - 20,
                              SendedMessages->height());
  // The log keeps a 15-pixel top margin below the group's title and a 15-pixel bottom margin.
  ResivedMessages->setGeometry(GroupBox1->x() + 5, GroupBox1->y() + 15, GroupBox1->width() - 20,
                               GroupBox1->height() - 30);
}

// The window opens ready for typing: the input field holds the focus with
// its text selected.
void TSendDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SendedMessages->setFocus();
  SendedMessages->lineEdit()->selectAll();
}

void TSendDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

// Esc in the log, the input field or on either button closes without sending.
bool TSendDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Esc closes without sending, and the key is not passed on.
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
