// Flaming discs: the disc is a pinwheel of curved blades around a hub.
// Turning, flames lick up from the rim, engulf the disc while its colour
// changes underneath and die down to embers; placed, a spark flares up and
// the pinwheel grows out of the fire.

#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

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

// Fire licking up from the rim (`rim` 0..1) and rising from the whole face
// (`engulf` 0..1); `frame` makes it flicker.
void PaintFire(QPainter& p, QPointF c, double r, double rim, double engulf, int frame,
               uint32_t seed) {
  const double level = std::max(rim, engulf);
  if (level <= 0.01) return;
  const FuelField fuel = [=](double x, double y) {
    const double d = std::hypot(x - c.x(), y - c.y());
    const double off = (d - r * 0.92) / 2.4;
    const double ring = std::abs(off) < 3.5 ? std::exp(-off * off) : 0.0;
    const double face = 0.8 * std::clamp((r - d) / 3.0, 0.0, 1.0);
    return std::max(rim * ring, engulf * face);
  };
  PaintFireField(p, fuel, 0.5 + 0.6 * level, 9.0 + 9.0 * level, frame, seed);
}

// Where the embers glow on a disc of `r` at `c`.
std::vector<QPointF> EmberSpots(QPointF c, double r, uint32_t seed) {
  Random rnd(seed * 31u + 7u);
  std::vector<QPointF> spots;
  for (int i = 0; i < 9; ++i)
    spots.push_back(Polar(c, r * std::sqrt(rnd.uniform(0.05, 0.8)), rnd.uniform(0, 2 * kPi)));
  return spots;
}

// Embers glowing on the disc, with low flames flickering off them.
void PaintEmbers(QPainter& p, QPointF c, double r, double glow, double flames, uint32_t seed,
                 int frame) {
  const std::vector<QPointF> spots = EmberSpots(c, r, seed);
  if (flames > 0.01) {
    const FuelField fuel = [&](double x, double y) {
      double u = 0;
      for (const QPointF& s : spots) {
        const double d2 = (x - s.x()) * (x - s.x()) + (y - s.y()) * (y - s.y());
        if (d2 < 40.0) u = std::max(u, std::exp(-d2 / 5.0));
      }
      return u;
    };
    PaintFireField(p, fuel, 1.1 * flames, 4.0 + 7.0 * flames, frame, seed + 101);
  }
  for (const QPointF& s : spots) {
    // A charred patch around each ember.
    QRadialGradient soot(s, 3.2);
    soot.setColorAt(0.0, WithAlpha(QColor(35, 15, 5), 0.7 * glow));
    soot.setColorAt(1.0, WithAlpha(QColor(35, 15, 5), 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(soot);
    p.drawEllipse(s, 3.2, 3.2);
  }
  for (size_t i = 0; i < spots.size(); ++i) {
    const double flicker = 0.75 + 0.25 * std::sin(frame * 2.1 + i * 1.7);
    PaintEmber(p, spots[i], 0.9 + 0.5 * std::sin(i * 2.3 + 1.0), glow * flicker);
  }
}

// Wisps of smoke rising off the disc; `rise` 0..1 lifts and spreads them.
void PaintSmokeRising(QPainter& p, QPointF c, double r, double amount, double rise,
                      uint32_t seed) {
  if (amount <= 0.01) return;
  Random rnd(seed * 53u + 11u);
  for (int i = 0; i < 5; ++i) {
    const double x = rnd.uniform(-0.55, 0.55) * r + rise * rnd.uniform(-3.0, 3.0);
    const double y = rnd.uniform(-0.5, 0.1) * r - rise * rnd.uniform(8.0, 14.0);
    PaintSmoke(p, c + QPointF(x, std::max(y, -c.y() + 8.0)), 4.0 + 5.0 * rise, amount);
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
    const double rim = EaseInOut(Phase(t, -0.12, 0.3)) * (1.0 - EaseInOut(Phase(t, 0.55, 0.8)));
    const double engulf = EaseInOut(Phase(t, 0.18, 0.42)) * (1.0 - EaseInOut(Phase(t, 0.52, 0.78)));
    const double swap = EaseInOut(Phase(t, 0.4, 0.6));
    // The blades turn by one blade's angle while the fire is high, so the
    // first and last frames keep the disc at rest and only the fire moves.
    const double spin = 2 * kPi / kBlades * EaseInOut(Phase(t, 0.2, 0.8));
    PaintPinwheelDisc(p, kDiscCentre, kDiscRadius, from, square, spin, 1.0);
    if (swap > 0) {
      PaintFaded(p, swap, [&](QPainter& l) {
        PaintPinwheelDisc(l, kDiscCentre, kDiscRadius, to, square, spin, 0.0);
      });
    }
    PaintScorch(p, kDiscCentre, kDiscRadius, 0.8 * std::sin(kPi * Phase(t, 0.2, 0.85)));
    PaintEmbers(p, kDiscCentre, kDiscRadius, std::sin(kPi * Phase(t, 0.5, 1.03)),
                std::sin(kPi * Phase(t, 0.55, 1.0)), 5u, frame);
    PaintSmokeRising(p, kDiscCentre, kDiscRadius, 0.9 * std::sin(kPi * Phase(t, 0.45, 1.0)),
                     Phase(t, 0.45, 1.0), 3u);
    PaintFire(p, kDiscCentre, kDiscRadius, rim, engulf, frame, 1u);
  }

  void paintPlace(QPainter& p, Content disc, Square square, double t) const override {
    const int frame = int(std::lround(t * 19));
    const double spark = std::sin(kPi * Phase(t, 0.0, 0.36));
    const double fire = std::sin(kPi * Phase(t, 0.12, 0.86));
    const double grow = EaseInOut(Phase(t, 0.3, 0.92));
    if (grow > 0) {
      const double r = kDiscRadius * (0.25 + 0.75 * grow);
      PaintFaded(p, std::min(1.0, grow * 3), [&](QPainter& l) {
        PaintPinwheelDisc(l, kDiscCentre, r, disc, square, -1.2 * (1 - grow), grow);
      });
    }
    const double r = kDiscRadius * (0.35 + 0.65 * grow);
    PaintEmbers(p, kDiscCentre, kDiscRadius, std::sin(kPi * Phase(t, 0.6, 1.03)),
                std::sin(kPi * Phase(t, 0.65, 1.0)), 9u, frame);
    PaintSmokeRising(p, kDiscCentre, r, 0.8 * std::sin(kPi * Phase(t, 0.5, 1.0)),
                     Phase(t, 0.5, 1.0), 4u);
    PaintFire(p, kDiscCentre + QPointF(0, 4.0 * (1 - grow)), r, fire, 0.8 * fire, frame, 2u);
    if (spark > 0)
      PaintSpark(p, kDiscCentre + QPointF(0, 4.0), 3.0 + 9.0 * spark, frame * 0.35, 6);
  }
};

}  // namespace

std::unique_ptr<DiscStyle> MakeFlameStyle() { return std::make_unique<FlameStyle>(); }

}  // namespace artgen
