// The pointer shape of the whole program, over every window, as opposed to
// the shape a single widget shows over itself.
#pragma once

enum class ScreenCursor { Default, Hourglass };

// Sets the program-wide pointer: the hourglass overrides every widget's own
// shape until Default gives them back.
void SetScreenCursor(ScreenCursor shape);
ScreenCursor CurrentScreenCursor();
