// Putting a rectangle of a bottom-up 32-bit surface on a widget, 1:1.
#pragma once

#include <QPainter>

// Paints the rectangle (sx, sy, w, h) of the surface, counted from its top
// row down, at (dx, dy) of the painter. The surface is width x height pixels
// of bytes blue, green, red, 0, stored bottom-up (the first row in memory is
// the bottom row of the picture). No pixel is converted or copied first.
void DrawDibDraw(QPainter& painter, int dx, int dy, const void* bits, int width, int height,
                 int sx, int sy, int w, int h);
