#pragma once
// Fire pieces for the flaming discs: tongues of flame over a bed of fire,
// glow, sparks, embers and smoke, all shaded with smooth gradients.

#include <QPainter>
#include <QPointF>
#include <vector>

namespace artgen {

// One tongue of flame: rooted at `base`, rising `height` pixels, `width`
// pixels wide at its foot, leaning by `lean` pixels per pixel of height and
// waving sideways by up to `sway` pixels with the phase `phase` (radians).
struct Tongue {
  QPointF base;
  double height;
  double width;
  double lean;
  double sway;
  double phase;
};

// The flat fire between the tongues: `heat` 0..1 over the ring from
// `inner` out to `radius` around `centre` (the whole disc when `inner` is
// 0). Its inner edge is a wide soft front, its rim `rimSoftness` wide.
struct FireBed {
  QPointF centre;
  double radius = 0;
  double inner = 0;
  double rimSoftness = 1.2;
  double heat = 0;
  // How much of the point (x, y) the bed covers, 0..1.
  double cover(double x, double y) const;
};

// Paints the tongues and the bed as one fire: a yellow core where the fire
// is thickest, orange and red towards its edges, fading out at its rim.
void PaintFlames(QPainter& p, const std::vector<Tongue>& tongues, const FireBed& bed);

// A warm glow of `radius` around `centre`.
void PaintGlow(QPainter& p, QPointF centre, double radius, double strength);
// A glowing ember of `radius`.
void PaintEmber(QPainter& p, QPointF centre, double radius, double glow);
// A soft puff of smoke.
void PaintSmoke(QPainter& p, QPointF centre, double radius, double density);
// A star-shaped spark with `rays` rays.
void PaintSpark(QPainter& p, QPointF centre, double radius, double angle, int rays);

}  // namespace artgen
