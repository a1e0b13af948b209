// Modal message boxes with one OK button, and the one yes/no question.
#pragma once

#include <QString>

class QWidget;

enum class MessageKind { Plain, Information, Warning, Error };

void ShowMessage(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Plain,
                 const QString& title = QString());
// The same box without waiting for it: the program goes on (the game, the
// network) while it is shown, and it goes away when closed.
void ShowNotice(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Plain);
// True when the user answers Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& title = QString());

// The caption of message boxes shown without one of their own: the
// program's title (until set, the application's name).
void SetMessageTitle(const QString& title);
