#pragma once
// Fire pieces for the flaming discs: tongues of flame, glow, sparks,
// embers and smoke.

#include <QPainter>
#include <QPointF>

namespace artgen {

// A tongue of flame standing on `base`, `height` tall, leaning by `sway`
// pixels at its tip; `heat` 0..1 shifts it from red towards yellow-white.
void PaintFlameTongue(QPainter& p, QPointF base, double height, double width, double sway,
                      double heat);
// A warm glow of `radius` around `centre`.
void PaintGlow(QPainter& p, QPointF centre, double radius, double strength);
// A glowing ember or spark of `radius`.
void PaintEmber(QPainter& p, QPointF centre, double radius, double glow);
// A soft puff of smoke.
void PaintSmoke(QPainter& p, QPointF centre, double radius, double density);
// A star-shaped spark with `rays` rays.
void PaintSpark(QPainter& p, QPointF centre, double radius, double angle, int rays);

}  // namespace artgen
