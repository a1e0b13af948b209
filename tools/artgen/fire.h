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

// Where something spreads over a disc of `radius` at `centre`: a ring
// creeping in from the rim down to `inner`, together with round patches of
// `spotRadius` around `spots`. Edges are soft.
struct Patches {
  QPointF centre;
  double radius = 0;
  double inner = 0;
  std::vector<QPointF> spots;
  double spotRadius = 0;
  // Width of the soft edge at `radius`.
  double rimSoftness = 1.2;
  // How much of the point (x, y) is covered, 0..1.
  double cover(double x, double y) const;
};

// The flat fire between the tongues: `heat` 0..1 where `where` covers.
struct FireBed {
  Patches where;
  double heat = 0;
};

// Paints the tongues and the bed as one fire: a yellow core where the fire
// is thickest, orange and red towards its edges, fading out at its rim.
void PaintFlames(QPainter& p, const std::vector<Tongue>& tongues, const FireBed& bed);

// Chars the disc where `where` covers it, up to `darkness` 0..1.
void PaintChar(QPainter& p, const Patches& where, double darkness);

// A warm glow of `radius` around `centre`.
void PaintGlow(QPainter& p, QPointF centre, double radius, double strength);
// A glowing ember of `radius`.
void PaintEmber(QPainter& p, QPointF centre, double radius, double glow);
// A soft puff of smoke.
void PaintSmoke(QPainter& p, QPointF centre, double radius, double density);
// A star-shaped spark with `rays` rays.
void PaintSpark(QPainter& p, QPointF centre, double radius, double angle, int rays);

}  // namespace artgen
