/*
 * Wraps QMessageBox for waiting boxes, boxes that do not wait, and a yes/no question. Every box
 * takes its caption from TitleOr and its text through LinesOf.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    // Plain, like any value not listed, gets no icon.
    case MessageKind::Plain: break;
  }
  return QMessageBox::NoIcon;
}

QString& ProgramTitle() {
  // A function-local static, empty until SetMessageTitle sets it.
  static QString title;
  return title;
}

QString TitleOr(const QString& title) {
  if (!title.isEmpty()) return title;
  // The order is an explicit title, then the program's title, then the application's name.
  return ProgramTitle().isEmpty() ? QApplication::applicationName() : ProgramTitle();
}

// A bare carriage return breaks the line in the program's texts, as it
// does in the message boxes they were written for; Qt's labels need "\n".
QString LinesOf(QString text) {
  // "\r\n" is replaced first; otherwise the next line would turn "a\r\nb" into "a\n\nb", with an
  // extra empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace

void SetMessageTitle(const QString& title) { ProgramTitle() = title; }

void ShowMessage(QWidget* parent, const QString& text, MessageKind kind, const QString& title) {
  QMessageBox box(IconFor(kind), TitleOr(title), LinesOf(text), QMessageBox::Ok, parent);
  box.exec();
}

void ShowNotice(QWidget* parent, const QString& text, MessageKind kind) {
  // Made on the heap because it outlives this call; WA_DeleteOnClose frees it when it is closed.
  auto* box = new QMessageBox(IconFor(kind), TitleOr(QString()), LinesOf(text), QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, TitleOr(title), LinesOf(text), QMessageBox::Yes | QMessageBox::No, parent);
  // Any way of closing other than Yes counts as no.
  return box.exec() == QMessageBox::Yes;
}
