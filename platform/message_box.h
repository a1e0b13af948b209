// Modal message boxes with one OK button, and the one yes/no question.
#pragma once

#include <QString>

class QWidget;

enum class MessageKind { Plain, Information, Warning, Error };

void ShowMessage(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Plain,
                 const QString& title = QString());
// True when the user answers Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& title = QString());

// The caption of message boxes shown without one of their own: the
// program's title (until set, the application's name).
void SetMessageTitle(const QString& title);
