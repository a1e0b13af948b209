#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Plain: break;
  }
  return QMessageBox::NoIcon;
}

QString& ProgramTitle() {
  static QString title;
  return title;
}

QString TitleOr(const QString& title) {
  if (!title.isEmpty()) return title;
  return ProgramTitle().isEmpty() ? QApplication::applicationName() : ProgramTitle();
}

}  // namespace

void SetMessageTitle(const QString& title) { ProgramTitle() = title; }

void ShowMessage(QWidget* parent, const QString& text, MessageKind kind, const QString& title) {
  QMessageBox box(IconFor(kind), TitleOr(title), text, QMessageBox::Ok, parent);
  box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, TitleOr(title), text, QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}
