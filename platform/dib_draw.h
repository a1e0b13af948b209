// Putting a rectangle of a bottom-up 32-bit surface on a widget, 1:1.
#pragma once

#include <QPainter>

// Paints the rectangle (sx, sy, w, h) of the surface, counted from its top
// row down, at (dx, dy) of the painter. The surface is width x height pixels
// of bytes blue, green, red, 0, stored bottom-up (the first row in memory is
// the bottom row of the picture); it is left as it is. What is painted is
// opaque, whatever the fourth bytes hold. On a screen scaled by a fractional
// factor the rectangle is smoothly filtered (its neighbours on the surface
// included, so that parts painted separately join); at integer factors each
// surface pixel becomes a square of screen pixels.
void DrawDibDraw(QPainter& painter, int dx, int dy, const void* bits, int width, int height,
                 int sx, int sy, int w, int h);
