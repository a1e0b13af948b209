// Ancient discs: a disc with a carved triskelion in relief. Turning, small
// beetles of the new colour crawl in from the rim and wherever they walk
// the carving takes their colour; then they dig in. Placed, the swirl grows
// out from the centre while beetles circle it.

#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "beetle.h"
#include "board_paint.h"
#include "disc_style.h"

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const QPointF kRestShadow(2.0, 2.6);

QPointF Polar(QPointF c, double r, double a) {
  return c + QPointF(std::cos(a), std::sin(a)) * r;
}

// One arm of the triskelion: a spiral that starts at the disc centre and
// curls in around its own eye.
QPainterPath ArmPath(QPointF c, double r, double angle) {
  const double eyeDist = r * 0.42;
  const QPointF eye = Polar(c, eyeDist, angle);
  const double start = angle + kPi;  // direction from the eye to the centre
  constexpr double kTurns = 1.35;
  constexpr int kSteps = 60;
  QPainterPath path;
  for (int i = 0; i <= kSteps; ++i) {
    const double f = double(i) / kSteps;
    const double a = start - 2 * kPi * kTurns * f;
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
    const QPainterPath arm = ArmPath(c, r * 0.95, spin + 2 * kPi * i / 3 - kPi / 2);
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

// Where beetle `b` of `count` is at walk progress s (0 outside the disc,
// 1 at the spot where it digs in), with its heading.
struct Pose {
  QPointF at;
  double heading;
};

Pose BeetlePose(int b, int count, double s) {
  const double enter = 2 * kPi * b / count + 0.5;
  auto point = [&](double u) {
    const double rho = kDiscRadius * (1.12 - 0.64 * u);
    const double a = enter + 3.6 * u;
    return Polar(kDiscCentre, rho, a);
  };
  const QPointF here = point(s);
  const QPointF ahead = point(s + 0.01);
  return {here, std::atan2(ahead.y() - here.y(), ahead.x() - here.x())};
}

// Paints `layer` (the new disc's face) only where the beetles have walked.
// `fill` 0..1 finally spreads the new colour over what the trails missed.
QImage TrailMask(const QPainter& p, int count, double s, double widen, double fill) {
  const QPaintDevice* dev = p.device();
  QImage mask(dev->width(), dev->height(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  QPainter m(&mask);
  m.setRenderHint(QPainter::Antialiasing);
  m.setTransform(p.worldTransform());
  const double width = 9.0 + 22.0 * widen;
  m.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int b = 0; b < count; ++b) {
    QPainterPath trail;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
      const QPointF at = BeetlePose(b, count, s * i / kSteps).at;
      if (i == 0)
        trail.moveTo(at);
      else
        trail.lineTo(at);
    }
    m.drawPath(trail);
  }
  if (fill > 0) {
    m.setPen(Qt::NoPen);
    m.setBrush(WithAlpha(Qt::white, fill));
    m.drawEllipse(kDiscCentre + QPointF(0.5, 0.7), kDiscRadius + 2.5, kDiscRadius + 2.5);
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
    constexpr int kBeetles = 4;
    const double walk = EaseInOut(Phase(t, 0.02, 0.8));
    const double widen = EaseInOut(Phase(t, 0.45, 0.85));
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
      l.drawImage(0, 0, TrailMask(p, kBeetles, walk, widen, EaseInOut(Phase(t, 0.7, 0.9))));
    }
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();

    const DiscPalette pal = PaletteOf(to);
    const double dig = EaseInOut(Phase(t, 0.8, 0.97));
    for (int b = 0; b < kBeetles; ++b) {
      const Pose pose = BeetlePose(b, kBeetles, walk);
      const double len = 9.0 * (1.0 - dig);
      PaintBeetle(p, pose.at, pose.heading, len, t * 40.0 + b, pal);
    }
  }

  void paintPlace(QPainter& p, Content disc, Square square, double t) const override {
    const double grow = EaseInOut(Phase(t, 0.0, 0.85));
    const double r = kDiscRadius * (0.08 + 0.92 * grow);
    PaintSwirlDisc(p, kDiscCentre, r, disc, square, -2.0 * (1.0 - grow), grow);
    const DiscPalette pal = PaletteOf(disc);
    const double dig = EaseInOut(Phase(t, 0.78, 0.97));
    constexpr int kBeetles = 3;
    for (int b = 0; b < kBeetles; ++b) {
      const double a = 2 * kPi * b / kBeetles + 5.0 * t;
      const double orbit = std::min(kDiscRadius * 0.7, r + 4.0);
      const QPointF at = Polar(kDiscCentre, orbit, a);
      PaintBeetle(p, at, a + kPi / 2, 9.0 * (1.0 - dig), t * 40.0 + b, pal);
    }
  }
};

}  // namespace

std::unique_ptr<DiscStyle> MakeAncientStyle() { return std::make_unique<AncientStyle>(); }

}  // namespace artgen
