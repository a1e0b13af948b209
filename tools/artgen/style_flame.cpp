// Flaming discs: the disc is a pinwheel of curved blades around a hub.
// Turning, flames lick up from the rim, engulf the disc while its colour
// changes underneath and die down to embers; placed, a spark flares up and
// the pinwheel grows out of the fire.

#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "board_paint.h"
#include "disc_style.h"
#include "fire.h"

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBlades = 5;
const QPointF kRestShadow(2.0, 2.6);

QPointF Polar(QPointF c, double r, double a) {
  return c + QPointF(std::cos(a), std::sin(a)) * r;
}

// One blade: bounded by two spirals from the hub to the rim and the rim.
QPainterPath BladePath(QPointF c, double r, double start) {
  const double hub = r * 0.2, outer = r * 0.86;
  constexpr double kSweep = 0.95;  // radians the blade curls by
  constexpr int kSteps = 14;
  auto lead = [&](double f) { return start + kSweep * f * f; };
  auto trail = [&](double f) { return lead(f) - (0.25 + 0.75 * f) * 0.95; };
  QPainterPath path(Polar(c, hub, lead(0)));
  for (int i = 1; i <= kSteps; ++i) {
    const double f = double(i) / kSteps;
    path.lineTo(Polar(c, hub + (outer - hub) * f, lead(f)));
  }
  for (int i = kSteps; i >= 0; --i) {
    const double f = double(i) / kSteps;
    path.lineTo(Polar(c, hub + (outer - hub) * f, trail(f)));
  }
  path.closeSubpath();
  return path;
}

// The pinwheel face of a disc of `r` at `c`, turned by `spin` radians.
void PaintPinwheel(QPainter& p, QPointF c, double r, const DiscPalette& pal, double spin) {
  // Sunken base between the blades.
  p.setPen(Qt::NoPen);
  QRadialGradient base(c, r * 0.9, c + QPointF(r * 0.3, r * 0.35));
  base.setColorAt(0.0, Mix(pal.body, pal.rimShadow, 0.45));
  base.setColorAt(1.0, Mix(pal.rimShadow, Qt::black, 0.2));
  p.setBrush(base);
  p.drawEllipse(c, r * 0.9, r * 0.9);

  for (int i = 0; i < kBlades; ++i) {
    const QPainterPath blade = BladePath(c, r, spin + 2 * kPi * i / kBlades - kPi / 2);
    // Relief: a cast shadow down-right, a lit edge up-left, then the blade.
    p.setBrush(WithAlpha(Mix(pal.rimShadow, Qt::black, 0.4), 0.8));
    p.drawPath(blade.translated(0.7, 0.9));
    p.setBrush(pal.highlight);
    p.drawPath(blade.translated(-0.45, -0.55));
    QRadialGradient g(c, r, c + QPointF(-0.5 * r, -0.55 * r));
    g.setColorAt(0.0, Mix(pal.highlight, pal.body, 0.35));
    g.setColorAt(0.55, pal.body);
    g.setColorAt(1.0, Mix(pal.body, pal.rimShadow, 0.45));
    p.setBrush(g);
    p.drawPath(blade);
  }
  // The hub: a small lit dome with a pin.
  const double hub = r * 0.24;
  p.setBrush(Mix(pal.rimShadow, Qt::black, 0.3));
  p.drawEllipse(c + QPointF(0.5, 0.7), hub, hub);
  QRadialGradient h(c, hub, c + QPointF(-0.45 * hub, -0.5 * hub));
  h.setColorAt(0.0, pal.highlight);
  h.setColorAt(0.6, pal.body);
  h.setColorAt(1.0, pal.rimShadow);
  p.setBrush(h);
  p.drawEllipse(c, hub, hub);
  p.setBrush(Mix(pal.rimShadow, Qt::black, 0.35));
  p.drawEllipse(c + QPointF(0.2, 0.25), hub * 0.28, hub * 0.28);
}

void PaintPinwheelDisc(QPainter& p, QPointF c, double r, Content disc, Square square,
                       double spin, double shadow) {
  const DiscPalette pal = PaletteOf(disc);
  PaintDiscShadow(p, c + kRestShadow * (r / kDiscRadius), r, 2.0, shadow, square);
  PaintDiscEdge(p, c, r, pal);
  PaintDiscFace(p, c, r, pal);
  PaintPinwheel(p, c, r, pal, spin);
}

// Darkens the disc as if scorched; `amount` 0..1.
void PaintScorch(QPainter& p, QPointF c, double r, double amount) {
  if (amount <= 0) return;
  QRadialGradient g(c, r * 1.02);
  g.setColorAt(0.0, WithAlpha(QColor(40, 18, 6), 0.55 * amount));
  g.setColorAt(0.8, WithAlpha(QColor(30, 12, 4), 0.75 * amount));
  g.setColorAt(1.0, WithAlpha(QColor(30, 12, 4), 0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, r * 1.02, r * 1.02);
}

// A ring of flames around the rim plus, when `engulf` is high, tongues over
// the face. `fire` 0..1 scales them; `frame` varies the flicker.
void PaintFire(QPainter& p, QPointF c, double r, double fire, double engulf, int frame,
               uint32_t seed) {
  if (fire <= 0.01) return;
  PaintGlow(p, c, r * (1.0 + 0.35 * fire), 0.8 * fire);
  Random rnd(seed * 977u + uint32_t(frame) * 131u);
  constexpr int kRim = 11;
  struct Tongue {
    QPointF base;
    double height, width, sway;
  };
  std::vector<Tongue> tongues;
  for (int i = 0; i < kRim; ++i) {
    const double a = 2 * kPi * (i + 0.5 * (frame % 2)) / kRim + rnd.uniform(-0.15, 0.15);
    const QPointF base = Polar(c, r * rnd.uniform(0.82, 0.98), a);
    // Flames stand taller on the upper half, where they rise over the disc.
    const double up = 0.6 + 0.4 * std::max(0.0, -std::sin(a));
    tongues.push_back({base, fire * up * rnd.uniform(8.0, 15.0), rnd.uniform(5.0, 7.5),
                       rnd.uniform(-2.5, 2.5)});
  }
  const int inner = int(std::lround(7 * engulf));
  for (int i = 0; i < inner; ++i) {
    const double a = rnd.uniform(0, 2 * kPi);
    const QPointF base = Polar(c, r * rnd.uniform(0.05, 0.7), a) + QPointF(0, r * 0.25);
    tongues.push_back({base, engulf * rnd.uniform(12.0, 22.0), rnd.uniform(7.0, 10.0),
                       rnd.uniform(-3.0, 3.0)});
  }
  // Draw the back (upper) tongues first so the lower ones overlap them.
  std::sort(tongues.begin(), tongues.end(),
            [](const Tongue& a, const Tongue& b) { return a.base.y() < b.base.y(); });
  for (const Tongue& t : tongues)
    PaintFlameTongue(p, t.base, t.height, t.width, t.sway, 0.3 + 0.5 * fire);
}

void PaintEmbers(QPainter& p, QPointF c, double r, double glow, uint32_t seed, int frame) {
  Random rnd(seed * 31u + 7u);
  for (int i = 0; i < 9; ++i) {
    const QPointF at = Polar(c, r * rnd.uniform(0.2, 0.95), rnd.uniform(0, 2 * kPi));
    const double flicker = 0.75 + 0.25 * std::sin(frame * 2.1 + i * 1.7);
    PaintEmber(p, at, rnd.uniform(0.6, 1.2), glow * flicker);
  }
}

void PaintSmokeRising(QPainter& p, QPointF c, double r, double amount, double rise,
                      uint32_t seed) {
  Random rnd(seed * 53u + 11u);
  for (int i = 0; i < 4; ++i) {
    const QPointF at = c + QPointF(rnd.uniform(-0.6, 0.6) * r, -r * 0.4 - rise * rnd.uniform(8, 14));
    PaintSmoke(p, at, 5.0 + 4.0 * rise, amount);
  }
}

class FlameStyle : public DiscStyle {
 public:
  int columns() const override { return 20; }

  void paintRest(QPainter& p, Content disc, Square square) const override {
    PaintPinwheelDisc(p, kDiscCentre, kDiscRadius, disc, square, 0.0, 1.0);
  }

  void paintTurn(QPainter& p, Content from, Content to, Square square,
                 double t) const override {
    const int frame = int(std::lround(t * 19));
    const double fire = EaseInOut(Phase(t, 0.0, 0.38)) * (1.0 - EaseInOut(Phase(t, 0.6, 0.9)));
    const double engulf = std::sin(kPi * Phase(t, 0.25, 0.72));
    const double swap = Phase(t, 0.42, 0.58);
    // Under the flames the old colour gives way to the new one.
    const double spin = 0.6 * EaseInOut(t);
    PaintPinwheelDisc(p, kDiscCentre, kDiscRadius, from, square, spin, 1.0);
    if (swap > 0) {
      p.setOpacity(swap);
      PaintPinwheelDisc(p, kDiscCentre, kDiscRadius, to, square, spin, 0.0);
      p.setOpacity(1.0);
    }
    PaintScorch(p, kDiscCentre, kDiscRadius, 0.9 * engulf);
    const double ember = std::sin(kPi * Phase(t, 0.55, 1.0));
    PaintEmbers(p, kDiscCentre, kDiscRadius, ember, 5u, frame);
    PaintSmokeRising(p, kDiscCentre, kDiscRadius, 0.8 * std::sin(kPi * Phase(t, 0.5, 0.98)),
                     Phase(t, 0.5, 1.0), 3u);
    PaintFire(p, kDiscCentre, kDiscRadius, fire, engulf, frame, 1u);
  }

  void paintPlace(QPainter& p, Content disc, Square square, double t) const override {
    const int frame = int(std::lround(t * 19));
    const double spark = std::sin(kPi * Phase(t, 0.0, 0.4));
    const double fire = std::sin(kPi * Phase(t, 0.15, 0.85));
    const double grow = EaseInOut(Phase(t, 0.3, 0.95));
    if (grow > 0) {
      const double r = kDiscRadius * (0.25 + 0.75 * grow);
      p.setOpacity(std::min(1.0, grow * 3));
      PaintPinwheelDisc(p, kDiscCentre, r, disc, square, -1.2 * (1 - grow), grow);
      p.setOpacity(1.0);
    }
    const double ember = std::sin(kPi * Phase(t, 0.6, 1.0));
    PaintEmbers(p, kDiscCentre, kDiscRadius * (0.4 + 0.6 * grow), ember, 9u, frame);
    PaintFire(p, kDiscCentre, kDiscRadius * (0.3 + 0.7 * grow), fire, 0.6 * fire, frame, 2u);
    if (spark > 0)
      PaintSpark(p, kDiscCentre + QPointF(0, 4.0 * (1 - spark)), 3.0 + 10.0 * spark,
                 frame * 0.35, 6);
  }
};

}  // namespace

std::unique_ptr<DiscStyle> MakeFlameStyle() { return std::make_unique<FlameStyle>(); }

}  // namespace artgen
