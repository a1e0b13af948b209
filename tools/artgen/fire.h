#pragma once
// Fire pieces for the flaming discs: a flickering fire field, glow, sparks,
// embers and smoke.

#include <QPainter>
#include <QPointF>
#include <QRadialGradient>
#include <functional>

namespace artgen {

// How much there is to burn at a point (frame pixels), 0..1.
using FuelField = std::function<double(double x, double y)>;

// Fire rising from `fuel` up to `height` pixels, scaled by `level` 0..1,
// flickering with `frame`. Painted over whatever the painter holds.
void PaintFireField(QPainter& p, const FuelField& fuel, double level, double height, int frame,
                    uint32_t seed);
// A radial gradient through `stops` shaded in `bands` flat rings.
QRadialGradient BandedRadial(QPointF centre, double radius, const QGradientStops& stops,
                             int bands);
// A warm glow of `radius` around `centre`.
void PaintGlow(QPainter& p, QPointF centre, double radius, double strength);
// A glowing ember of `radius`.
void PaintEmber(QPainter& p, QPointF centre, double radius, double glow);
// A soft wisp of smoke.
void PaintSmoke(QPainter& p, QPointF centre, double radius, double density);
// A star-shaped spark with `rays` rays.
void PaintSpark(QPainter& p, QPointF centre, double radius, double angle, int rays);

}  // namespace artgen
