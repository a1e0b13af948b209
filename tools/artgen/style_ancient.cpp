// Ancient discs: a disc with a carved triskelion in relief. Turning, small
// beetles of the new colour crawl in from the rim and wherever they walk
// the carving takes their colour; then they dig in. Placed, the swirl grows
// out from the centre while beetles circle it.

#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "beetle.h"
#include "board_paint.h"
#include "disc_style.h"

namespace artgen {

namespace {


// One arm of the triskelion: a spiral that starts at the disc centre and
// curls in around its own eye.
QPainterPath ArmPath(QPointF c, double r, double angle) {
  const double eyeDist = r * 0.42;
  const QPointF eye = Polar(c, eyeDist, angle);
  const double start = angle + std::numbers::pi;  // direction from the eye to the centre
  constexpr double kTurns = 1.35;
  constexpr int kSteps = 60;
  QPainterPath path;
  for (int i = 0; i <= kSteps; ++i) {
    const double f = double(i) / kSteps;
    const double a = start - 2 * std::numbers::pi * kTurns * f;
    const double rho = eyeDist * (1.0 - 0.86 * std::pow(f, 0.8));
    const QPointF pt = Polar(eye, rho, a);
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  return path;
}

// The carved face: rim groove and the three spiral arms, raised in relief.
void PaintSwirl(QPainter& p, QPointF c, double r, const DiscPalette& pal, double spin) {
  p.setBrush(Qt::NoBrush);
  const QColor groove = Mix(pal.rimShadow, Qt::black, 0.35);
  // Rim groove: dark on the upper left (its far wall is lit on the lower right).
  p.setPen(QPen(WithAlpha(groove, 0.85), 1.0));
  p.drawEllipse(c, r * 0.84, r * 0.84);
  p.setPen(QPen(WithAlpha(pal.highlight, 0.7), 0.6));
  p.drawEllipse(c + QPointF(0.55, 0.65), r * 0.84, r * 0.84);

  const double width = r * 0.13;
  for (int i = 0; i < 3; ++i) {
    const QPainterPath arm = ArmPath(c, r * 0.95, spin + 2 * std::numbers::pi * i / 3 - std::numbers::pi / 2);
    p.setPen(QPen(WithAlpha(groove, 0.85), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arm.translated(0.6, 0.8));
    p.setPen(QPen(pal.highlight, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arm.translated(-0.4, -0.5));
    p.setPen(QPen(Mix(pal.body, pal.highlight, 0.18), width * 0.8, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arm);
  }
  // The centre boss.
  p.setPen(Qt::NoPen);
  QRadialGradient boss(c, r * 0.12, c + QPointF(-0.4, -0.5));
  boss.setColorAt(0.0, pal.highlight);
  boss.setColorAt(1.0, pal.body);
  p.setBrush(boss);
  p.drawEllipse(c, r * 0.1, r * 0.1);
}

void PaintSwirlFace(QPainter& p, QPointF c, double r, Content disc, double spin) {
  const DiscPalette pal = PaletteOf(disc);
  PaintDiscFace(p, c, r, pal);
  PaintSwirl(p, c, r, pal, spin);
}

void PaintSwirlDisc(QPainter& p, QPointF c, double r, Content disc, Square square,
                    double spin, double shadow) {
  PaintDiscShadow(p, c + kRestShadow * (r / kDiscRadius), r, 2.0, shadow, square);
  PaintDiscEdge(p, c, r, PaletteOf(disc));
  PaintSwirlFace(p, c, r, disc, spin);
}

// Where beetle `b` is at walk progress s (0 at the rim, 1 where it digs
// in), with its heading. Each crawls its own winding way across the face;
// they never meet.
struct Pose {
  QPointF at;
  double heading;
};

constexpr int kTurnBeetles = 4;

// Beetle b comes in over the rim and winds a third of the way round the
// disc towards its middle, weaving in and out as it goes.
QPointF WayPoint(int b, double u) {
  const double enter = 2 * std::numbers::pi * b / kTurnBeetles + 0.4;
  const double rho = kDiscRadius * (1.1 - 0.62 * u + 0.13 * std::sin(3 * std::numbers::pi * u));
  return Polar(kDiscCentre, rho, enter + 2.3 * u);
}

Pose BeetlePose(int b, double s) {
  const QPointF here = WayPoint(b, s);
  const QPointF ahead = WayPoint(b, s + 0.01);
  return {here, std::atan2(ahead.y() - here.y(), ahead.x() - here.x())};
}

// A soft round dab of the mask: full at its middle, fading to nothing at
// `radius`.
void Dab(QPainter& m, QPointF at, double radius, double strength) {
  QRadialGradient g(at, radius);
  g.setColorAt(0.0, WithAlpha(Qt::white, strength));
  g.setColorAt(0.45, WithAlpha(Qt::white, strength));
  g.setColorAt(1.0, WithAlpha(Qt::white, 0.0));
  m.setBrush(g);
  m.drawEllipse(at, radius, radius);
}

// The mask of the new colour: every beetle's track up to progress s, soft
// at its sides and a little broader where it is older; `soak` 0..1 lets the
// colour seep out from the tracks, softly, over what they missed, the
// middle last.
QImage TrailMask(const QPainter& p, double s, double soak) {
  const QPaintDevice* dev = p.device();
  QImage mask(dev->width(), dev->height(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  QPainter m(&mask);
  m.setRenderHint(QPainter::Antialiasing);
  m.setTransform(p.worldTransform());
  m.setPen(Qt::NoPen);
  constexpr int kSteps = 80;
  for (int b = 0; b < kTurnBeetles; ++b) {
    for (int i = 0; i <= kSteps; ++i) {
      const double u = s * i / kSteps;
      const double age = s - u;
      const double radius = 3.2 + 2.4 * std::min(age / 0.3, 1.0) + 12.0 * soak;
      Dab(m, WayPoint(b, u), radius, 0.35);
    }
  }
  // The colour gathers in the middle as the beetles near the ends of their
  // tracks, and finally spreads over the whole face.
  const double centre = std::clamp(std::max(1.8 * soak, (s - 0.55) / 0.35), 0.0, 1.0);
  if (centre > 0) Dab(m, kDiscCentre, kDiscRadius * (0.3 + 0.7 * centre), centre);
  if (soak > 0.6) {
    m.setBrush(WithAlpha(Qt::white, std::pow((soak - 0.6) / 0.4, 2.0)));
    m.drawEllipse(kDiscCentre, kDiscRadius + 3.0, kDiscRadius + 3.0);
  }
  return mask;
}

class AncientStyle : public DiscStyle {
 public:
  int columns() const override { return 20; }

  void paintRest(QPainter& p, Content disc, Square square) const override {
    PaintSwirlDisc(p, kDiscCentre, kDiscRadius, disc, square, 0.0, 1.0);
  }

  void paintTurn(QPainter& p, Content from, Content to, Square square,
                 double t) const override {
    // They come in at a steady pace and slow down where they stop.
    const double u = Phase(t, 0.0, 0.78);
    const double walk = 0.5 * (u + EaseInOut(u));
    PaintSwirlDisc(p, kDiscCentre, kDiscRadius, from, square, 0.0, 1.0);

    // The new colour, painted through the mask of the beetles' trails.
    QImage layer(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      QPainter l(&layer);
      l.setRenderHint(QPainter::Antialiasing);
      l.setTransform(p.worldTransform());
      PaintDiscEdge(l, kDiscCentre, kDiscRadius, PaletteOf(to));
      PaintSwirlFace(l, kDiscCentre, kDiscRadius, to, 0.0);
      l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      l.resetTransform();
      l.drawImage(0, 0, TrailMask(p, walk, EaseInOut(Phase(t, 0.5, 0.92))));
    }
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();

    const DiscPalette pal = PaletteOf(to);
    const double dig = std::pow(Phase(t, 0.76, 1.0), 1.5);
    for (int b = 0; b < kTurnBeetles; ++b) {
      const Pose pose = BeetlePose(b, walk);
      PaintBeetle(p, pose.at, pose.heading, 9.0 * (1.0 - dig), t * 40.0 + b, pal);
    }
  }

  void paintPlace(QPainter& p, Content disc, Square square, double t) const override {
    const double grow = EaseInOut(Phase(t, 0.0, 0.85));
    const double r = kDiscRadius * (0.08 + 0.92 * grow);
    PaintSwirlDisc(p, kDiscCentre, r, disc, square, -2.0 * (1.0 - grow), grow);
    const DiscPalette pal = PaletteOf(disc);
    const double dig = std::pow(Phase(t, 0.74, 1.0), 1.5);
    constexpr int kBeetles = 3;
    for (int b = 0; b < kBeetles; ++b) {
      const double a = 2 * std::numbers::pi * b / kBeetles + 5.0 * t;
      const double orbit = std::min(kDiscRadius * 0.7, r + 4.0);
      const QPointF at = Polar(kDiscCentre, orbit, a);
      PaintBeetle(p, at, a + std::numbers::pi / 2, 9.0 * (1.0 - dig), t * 40.0 + b, pal);
    }
  }
};

}  // namespace

std::unique_ptr<DiscStyle> MakeAncientStyle() { return std::make_unique<AncientStyle>(); }

}  // namespace artgen
