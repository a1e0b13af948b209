#pragma once
// A small beetle seen from above: oval shell, head, six thin legs.

#include <QPainter>
#include <QPointF>

#include "board_paint.h"

namespace artgen {

// Draws a beetle at `at` facing `heading` (radians, screen angle), `length`
// pixels long. `stride` is the walking phase (radians) that swings the legs.
void PaintBeetle(QPainter& p, QPointF at, double heading, double length, double stride,
                 const DiscPalette& pal);

}  // namespace artgen
