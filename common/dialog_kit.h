// What the program's dialogs are built with: placing them over the main
// window, the keys that close them, the pictures of their buttons, controls at
// fixed places and the sizes Qt does not set through a property.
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

class QComboBox;
class QGroupBox;

// A group box at a fixed place of its parent.
QGroupBox* MakeGroup(QWidget* parent, const QString& title, int left, int top, int width, int height);
// Puts a control at a fixed place, with the hand pointer over it.
template <typename Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  control->setCursor(Qt::PointingHandCursor);
  return control;
}

class QSlider;

// Gives every item of the combo box's list the same height in pixels.
void SetItemHeight(QComboBox* combo, int height);
// Gives the slider's handle the thickness across its groove, in pixels.
void SetThumbLength(QSlider* slider, int length);
// The frame the window system will put around a top-level widget that has
// not been shown yet, taken from the main window's; the widget's own frame
// once it has one.
QMargins FrameMarginsOf(const QWidget* widget, const QWidget* mainWindow);
