// The mouse pointer of the whole program: its shape over every window, as
// opposed to the shape a single widget shows over itself, and whether the
// program may move it.
#pragma once

#include <optional>

enum class ScreenCursor { Default, Hourglass };

// Sets the program-wide pointer: the hourglass overrides every widget's own
// shape until Default gives them back.
void SetScreenCursor(ScreenCursor shape);
ScreenCursor CurrentScreenCursor();

// Whether the window system lets the program put the pointer somewhere
// (QCursor::setPos): X11 does, Wayland does not.
bool PointerCanBeMoved();
// Test hook: answers PointerCanBeMoved in place of the window system;
// nullopt gives the question back to it.
void OverridePointerCanBeMoved(std::optional<bool> can);
