/*
 * Turns a pair of boards into animation codes per square and plays them frame by frame into the
 * work surface. DeriveAnimCodes picks a code for each square from its before and after contents,
 * and AnimRow maps a code to a sheet row. PlayFlipFrames blits the same frame column to every
 * coded square, shows their bounding rectangle, and waits out FlipFramePeriod before it moves to
 * the next column.
 */
#include "flip_animation.h"

#include <algorithm>

#include "ticks.h"

int FlipFramePeriod = 55;

AnimCodeTable DeriveAnimCodes(const Board& before, const Board& after) {
  AnimCodeTable codes{};
  for (int i = 0; i < BoardBytes; ++i) {
    const int from = before[i], to = after[i];
    // Any other transition, including an unchanged square, keeps code 0, and PlayFlipFrames skips
    // it.
    if (from == Empty && to == Light) codes[i] = 1;
    else if (from == Empty && to == Dark) codes[i] = 2;
    else if (from == Dark && to == Light) codes[i] = 3;
    else if (from == Light && to == Dark) codes[i] = 4;
  }
  return codes;
}

int AnimRow(int code, bool lightSquare) {
  // A light square takes the listed row and a dark square the row below it. Code 1 gives rows 6
  // and 7, and code 4 gives rows 0 and 1.
  static constexpr int LightSquareRow[] = {-1, 6, 4, 2, 0};
  if (code < 1 || code > 4) return -1;
  return LightSquareRow[code] + (lightSquare ? 0 : 1);
}

void PlayFlipFrames(const BoardLook& look, const AnimCodeTable& codes, const ShowSurfaceRect& show,
                    const std::function<void()>& whileWaiting) {
  const int n = look.size, c = look.cell;
  const BoardGeometry& g = GeometryFor(n);
  for (int frame = 0; frame <= look.lastFrame; ++frame) {
    const std::uint32_t t0 = GetTickCount();
    int left = (n - 1) * c + 20, top = left, right = 0, bottom = 0;
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        const int code = codes[CellIndex(g, x, y)];
        if (code <= 0) continue;
        BlitFrame(look, x, y, AnimRow(code, IsLightSquare(x, y)), frame);
        const SurfaceRect cell = CellRect(look, x, y);
        left = std::min(left, cell.left);
        top = std::min(top, cell.top);
        // right and bottom track the top-left corner of the farthest cell, so the shown rectangle
        // adds one cell edge c to reach past that cell.
        right = std::max(right, cell.left);
        bottom = std::max(bottom, cell.top);
      }
    show(SurfaceRect{left, top, right - left + c, bottom - top + c});
    // whileWaiting is called at least once per frame, even when blitting has already used up the
    // period. The unsigned subtraction keeps the test right when the tick counter wraps.
    do {
      if (whileWaiting) whileWaiting();
    } while (GetTickCount() - t0 < static_cast<std::uint32_t>(FlipFramePeriod));
  }
}
