// Flaming discs: the disc is a pinwheel of curved blades around a hub.
// Turning, flames lick up from the rim, engulf the disc while its colour
// changes underneath and die down to embers; placed, a spark flares up and
// the pinwheel grows out of the fire.

#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "board_paint.h"
#include "disc_style.h"
#include "fire.h"

namespace artgen {

namespace {

constexpr int kBlades = 5;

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
  // Shallow grooves between the blades, only a little darker than the blades.
  p.setPen(Qt::NoPen);
  QRadialGradient base(c, r * 0.9, c + QPointF(r * 0.3, r * 0.35));
  base.setColorAt(0.0, Mix(pal.body, pal.rimShadow, 0.1));
  base.setColorAt(1.0, Mix(pal.body, pal.rimShadow, 0.38));
  p.setBrush(base);
  p.drawEllipse(c, r * 0.9, r * 0.9);

  for (int i = 0; i < kBlades; ++i) {
    const QPainterPath blade = BladePath(c, r, spin + 2 * std::numbers::pi * i / kBlades - std::numbers::pi / 2);
    // Relief: a cast shadow down-right, a lit edge up-left, then the blade.
    p.setBrush(WithAlpha(Mix(pal.rimShadow, Qt::black, 0.2), 0.55));
    p.drawPath(blade.translated(0.6, 0.8));
    p.setBrush(Mix(pal.highlight, pal.body, 0.2));
    p.drawPath(blade.translated(-0.45, -0.55));
    QRadialGradient g(c, r, c + QPointF(-0.5 * r, -0.55 * r));
    g.setColorAt(0.0, Mix(pal.highlight, pal.body, 0.35));
    g.setColorAt(0.5, pal.body);
    g.setColorAt(1.0, Mix(pal.body, pal.rimShadow, 0.1));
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

// Where the fire stands on a disc of `r` at `c`: the feet of the big
// tongues, which are also the embers the fire leaves behind.
std::vector<QPointF> FireSpots(QPointF c, double r) {
  std::vector<QPointF> spots{c + QPointF(0.5, 2.0) * (r / kDiscRadius)};
  for (int i = 0; i < 4; ++i) spots.push_back(Polar(c, r * 0.42, 0.5 + i * std::numbers::pi / 2));
  for (int i = 0; i < 6; ++i) spots.push_back(Polar(c, r * 0.74, 0.2 + i * std::numbers::pi / 3));
  return spots;
}

// How the fire burns at one moment.
struct Burn {
  double time = 0;    // 0..1 through the animation
  double rim = 0;     // tongues licking up from the rim, 0..1
  // The big tongues catch from the rim inwards (a disc turning) or from the
  // centre outwards (a disc placed).
  bool fromCentre = false;
  double embers = 0;  // glow of the embers left behind, 0..1
  FireBed bed;        // where the flat fire covers the disc
  double fireRadius = kDiscRadius;  // how far the fire has spread
  int frame = 0;      // flicker
};

// Hot enough to hide the disc completely while the colour changes under it.
constexpr double kBedHeat = 0.58;

// When ember `i` of the fire spots goes out: the outer ones first.
double EmberOut(size_t i) {
  if (i == 0) return 0.82;
  if (i <= 4) return 0.74 + 0.025 * double(i - 1);
  return 0.62 + 0.025 * double(i - 5);
}

// How brightly ember `i` still glows, 0..1.
double EmberLife(const Burn& burn, size_t i) {
  return burn.embers * (1.0 - EaseInOut(Phase(burn.time, EmberOut(i), EmberOut(i) + 0.08)));
}

// How dark the soot around ember `i` still is, 0..1.
double SootLeft(const Burn& burn, size_t i) {
  const double out = EmberOut(i) + 0.04;
  return EaseInOut(Phase(burn.time, 0.44, 0.56)) * (1.0 - EaseInOut(Phase(burn.time, out, out + 0.12)));
}

// The tongues of `burn` on a disc at `c`, flickering with its frame.
std::vector<Tongue> FireTongues(QPointF c, const Burn& burn, uint32_t seed) {
  std::vector<Tongue> tongues;
  const int k = burn.frame;
  const double r = burn.fireRadius;
  Random rnd(seed);
  constexpr int kRimTongues = 11;
  for (int i = 0; i < kRimTongues; ++i) {
    const double a = 2 * std::numbers::pi * i / kRimTongues + rnd.uniform(-0.15, 0.15);
    const double phase = rnd.uniform(0, 2 * std::numbers::pi);
    const double tall = rnd.uniform(8.0, 12.0);
    const double wide = rnd.uniform(5.0, 6.5);
    const double flick = 0.75 + 0.25 * std::sin(1.9 * k + phase);
    if (burn.rim <= 0.01) continue;
    tongues.push_back({Polar(c, r * 0.92, a), burn.rim * tall * flick,
                       wide * (0.55 + 0.45 * burn.rim), 0.2 * std::cos(a), 1.0, phase + 1.4 * k});
  }
  // The big tongues rise from the face in three rows, their tips leaving
  // the disc above and at the sides; dying, they sink to ember flames.
  struct Big {
    double x, y, tall, wide, lean;
  };
  static const Big kBig[] = {
      {-0.55, 0.6, 1.15, 0.55, -0.1}, {-0.05, 0.75, 1.35, 0.6, 0.0},  {0.5, 0.62, 1.2, 0.55, 0.1},
      {-0.75, 0.05, 0.85, 0.42, -0.3}, {-0.25, 0.2, 1.15, 0.5, -0.05}, {0.3, 0.15, 1.1, 0.5, 0.05},
      {0.78, 0.0, 0.8, 0.4, 0.3},      {-0.45, -0.45, 0.7, 0.4, -0.1}, {0.1, -0.35, 0.85, 0.45, 0.0},
      {0.55, -0.5, 0.6, 0.38, 0.15},
  };
  for (const Big& b : kBig) {
    const double phase = rnd.uniform(0, 2 * std::numbers::pi);
    // Each tongue catches, burns and sinks in its own time: the outer ones
    // die first, as the fire draws back to the centre.
    const double dist = std::hypot(b.x, b.y);
    const double on = burn.fromCentre ? 0.08 + 0.28 * dist : 0.36 - 0.25 * dist;
    const double off = 0.5 + 0.25 * (1.0 - dist);
    const double grow = EaseInOut(Phase(burn.time, on, on + 0.1)) *
                        (1.0 - EaseInOut(Phase(burn.time, off, off + 0.14)));
    const double height = grow * b.tall * r;
    if (height < 0.8) continue;
    tongues.push_back({c + QPointF(b.x, b.y) * r, height, b.wide * r * (0.35 + 0.65 * grow),
                       b.lean, 1.0 + 1.2 * grow, phase + 1.1 * k});
  }
  // Little flames on the embers.
  if (burn.embers > 0.01) {
    const std::vector<QPointF> spots = FireSpots(c, kDiscRadius);
    for (size_t i = 0; i < spots.size(); ++i) {
      const double phase = rnd.uniform(0, 2 * std::numbers::pi);
      const double height = EmberLife(burn, i) *
                            (1.8 + 1.2 * std::sin(2.7 * k + phase) + 0.8 * (i % 3));
      if (height < 0.8) continue;
      tongues.push_back({spots[i] + QPointF(0, 1.0), height, 2.6, 0.0, 0.4, phase + k});
    }
  }
  return tongues;
}

void PaintFire(QPainter& p, QPointF c, const Burn& burn, uint32_t seed) {
  FireBed bed = burn.bed;
  bed.heat = kBedHeat;
  PaintFlames(p, FireTongues(c, burn, seed), bed);
}

// Embers glowing on the fire spots.
void PaintEmbers(QPainter& p, QPointF c, const Burn& burn) {
  if (burn.embers <= 0.005 && burn.time < 0.44) return;
  const std::vector<QPointF> spots = FireSpots(c, kDiscRadius);
  p.setPen(Qt::NoPen);
  for (size_t i = 0; i < spots.size(); ++i) {
    const double soot = SootLeft(burn, i);
    if (soot <= 0.005) continue;
    QRadialGradient g(spots[i], 4.5);
    g.setColorAt(0.0, WithAlpha(QColor(40, 18, 6), 0.62 * soot));
    g.setColorAt(0.6, WithAlpha(QColor(40, 18, 6), 0.4 * soot));
    g.setColorAt(1.0, WithAlpha(QColor(40, 18, 6), 0.0));
    p.setBrush(g);
    p.drawEllipse(spots[i], 4.5, 4.5);
  }
  for (size_t i = 0; i < spots.size(); ++i) {
    const double flicker = 0.85 + 0.15 * std::sin(burn.frame * 2.1 + i * 1.7);
    PaintEmber(p, spots[i] + QPointF(0, 1.0), 1.2 + 0.4 * std::sin(i * 2.3 + 1.0),
               EmberLife(burn, i) * flicker);
  }
}

// Puffs of smoke leaving the fire from `start` on; each rises, spreads and
// thins out.
void PaintSmokeRising(QPainter& p, QPointF c, double r, double t, double start,
                      uint32_t seed) {
  Random rnd(seed * 53u + 11u);
  constexpr int kPuffs = 3;
  constexpr double kLife = 0.42;
  for (int i = 0; i < kPuffs; ++i) {
    const double born = start + 0.11 * i;
    const QPointF from = c + QPointF(rnd.uniform(-0.5, 0.5) * r, rnd.uniform(-0.45, -0.1) * r);
    const double drift = rnd.uniform(-4.0, 4.0);
    const double age = (t - born) / kLife;
    if (age <= 0 || age >= 1) continue;
    const double rise = 22.0 * std::pow(age, 0.8);
    const QPointF at = from + QPointF(drift * age, -rise);
    const double fade = std::clamp((at.y() - 1.0) / 8.0, 0.0, 1.0);
    PaintSmoke(p, at, 3.0 + 5.0 * age, 0.8 * std::sin(std::numbers::pi * std::pow(age, 0.7)) * fade);
  }
}

// After the blaze the flat fire draws back from the rim towards the centre
// and leaves the embers.
void SetDecline(Burn& b, double t) {
  if (t >= 0.5)
    b.bed = {kDiscCentre, kDiscRadius * (1.0 - EaseInOut(Phase(t, 0.5, 0.66))), 0.0};
  b.embers = EaseInOut(Phase(t, 0.46, 0.68));
}

// A disc turning: flames lick up from the rim and creep inwards, the disc
// chars under them, the fire blazes and declines.
Burn TurnBurn(double t) {
  Burn b;
  b.frame = int(std::lround(t * 19));
  b.rim = EaseInOut(Phase(t, -0.07, 0.28)) * (1.0 - EaseInOut(Phase(t, 0.42, 0.62)));
  b.time = t;
  b.bed = {kDiscCentre, kDiscRadius, kDiscRadius * (1.0 - EaseInOut(Phase(t, 0.16, 0.42)))};
  SetDecline(b, t);
  return b;
}

// How far the placed pinwheel has grown out of the fire.
double PlacedGrowth(double t) { return EaseInOut(Phase(t, 0.2, 0.46)); }
double PlacedRadius(double t) { return kDiscRadius * (0.3 + 0.7 * PlacedGrowth(t)); }

// A disc placed: the fire spreads out from the spark and declines the same way.
Burn PlaceBurn(double t) {
  Burn b;
  b.frame = int(std::lround(t * 19));
  const double spread = EaseInOut(Phase(t, 0.06, 0.4));
  b.fireRadius = kDiscRadius * (0.2 + 0.8 * spread);
  b.time = t;
  b.fromCentre = true;
  // The flat fire only gathers once the disc has grown, so the pinwheel is
  // seen growing out of the flames.
  const double disc = PlacedRadius(t);
  b.bed = {kDiscCentre, disc, disc * (1.0 - EaseInOut(Phase(t, 0.3, 0.46)))};
  SetDecline(b, t);
  return b;
}

class FlameStyle : public DiscStyle {
 public:
  int columns() const override { return 20; }
  // The fire catches and dies quickly and burns steadily in between.
  bool evenPace() const override { return true; }

  void paintRest(QPainter& p, Content disc, Square square) const override {
    PaintPinwheelDisc(p, kDiscCentre, kDiscRadius, disc, square, 0.0, 1.0);
  }

  void paintTurn(QPainter& p, Content from, Content to, Square square,
                 double t) const override {
    const Burn burn = TurnBurn(t);
    // The colour changes while the flat fire hides the face.
    const double swap = EaseInOut(Phase(t, 0.4, 0.52));
    PaintPinwheelDisc(p, kDiscCentre, kDiscRadius, from, square, 0.0, 1.0);
    if (swap > 0) {
      PaintFaded(p, swap, [&](QPainter& l) {
        PaintPinwheelDisc(l, kDiscCentre, kDiscRadius, to, square, 0.0, 0.0);
      });
    }
    PaintEmbers(p, kDiscCentre, burn);
    PaintFire(p, kDiscCentre, burn, 1u);
    PaintSmokeRising(p, kDiscCentre, kDiscRadius, t, 0.46, 3u);
  }

  void paintPlace(QPainter& p, Content disc, Square square, double t) const override {
    const Burn burn = PlaceBurn(t);
    const double spark = std::sin(std::numbers::pi * Phase(t, 0.0, 0.34));
    const double grow = PlacedGrowth(t);
    if (grow > 0) {
      const double r = PlacedRadius(t);
      PaintFaded(p, std::min(1.0, grow * 4.0), [&](QPainter& l) {
        PaintPinwheelDisc(l, kDiscCentre, r, disc, square, -1.0 * (1 - grow), grow);
      });
    }
    PaintEmbers(p, kDiscCentre, burn);
    PaintFire(p, kDiscCentre, burn, 2u);
    PaintSmokeRising(p, kDiscCentre, kDiscRadius, t, 0.46, 4u);
    if (spark > 0)
      PaintSpark(p, kDiscCentre + QPointF(0, 3.0), 3.0 + 9.0 * spark, burn.frame * 0.35, 6);
  }
};

}  // namespace

std::unique_ptr<DiscStyle> MakeFlameStyle() { return std::make_unique<FlameStyle>(); }

}  // namespace artgen
