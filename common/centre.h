// Helpers for the program's dialogs: placing them over the main window and
// the pictures of their buttons.
#pragma once

#include <QIcon>
#include <QString>

class QWidget;

class QEvent;

// Whether the event is a press of Esc or Enter, the keys that close the
// program's dialogs from any of their controls.
bool IsCloseKey(const QEvent* event);

// Places the dialog centred over the main window, on frame geometry:
// left = main left + (main width - dialog width) / 2, the same for the top,
// the division rounding toward zero.
void CentreOver(QWidget* dialog, const QWidget* mainWindow);

// The button picture of the resource ":/res/NAME", or an empty icon when the
// program carries no such picture. A picture made of 2 to 4 square states
// side by side holds the normal look first and the disabled look second.
QIcon ButtonGlyph(const QString& name);
