// The flip animation: every changed square steps through the frames of its
// sheet row together, one frame at least every 55 ms.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "board.h"
#include "board_render.h"

// Per board index, what happens on that square in this move:
// 0 nothing, 1 light placed, 2 dark placed, 3 dark turns light, 4 light turns dark.
using AnimCodeTable = std::array<std::int32_t, BoardBytes>;

AnimCodeTable DeriveAnimCodes(const Board& before, const Board& after);
// The sheet row of an animation code on a light or dark square (-1 for code 0).
int AnimRow(int code, bool lightSquare);

// Shows a rectangle of the work surface on the screen, at once.
using ShowSurfaceRect = std::function<void(const SurfaceRect&)>;

// Milliseconds a frame stays at least on the screen.
extern int FlipFramePeriod;

// Steps every square with a code through frames 0 .. lastFrame, showing the
// smallest rectangle around the changed squares once per frame, and waits
// until each frame's time is up, calling whileWaiting (when given) over and
// over meanwhile.
void PlayFlipFrames(const BoardLook& look, const AnimCodeTable& codes, const ShowSurfaceRect& show,
                    const std::function<void()>& whileWaiting = {});
