// Classic discs: a flat round disc with a visible edge. Turning, it lifts,
// tips over about an axis slanting 30 degrees from the vertical and settles
// with its other face up; placed, it drops in from above.

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "board_paint.h"
#include "disc_style.h"

namespace artgen {

namespace {

// The tipping axis leans 30 degrees from the vertical; the disc narrows
// across it, along this direction.
constexpr double kAxisTilt = 30.0;
const QPointF kAcross(std::cos(kAxisTilt * std::numbers::pi / 180), std::sin(kAxisTilt * std::numbers::pi / 180));
constexpr double kRestBlur = 2.0;
constexpr double kThickness = 3.4;

// Squeezes drawing about `centre` along the across direction by `f`.
QTransform Squeeze(QPointF centre, double f) {
  QTransform t;
  t.translate(centre.x(), centre.y());
  t.rotate(kAxisTilt);
  t.scale(f, 1.0);
  t.rotate(-kAxisTilt);
  t.translate(-centre.x(), -centre.y());
  return t;
}

// A fine groove just inside the rim, as on a turned wooden counter.
void PaintGroove(QPainter& p, QPointF c, double r, const DiscPalette& pal) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(WithAlpha(pal.rimShadow, 0.55), 0.7));
  p.drawEllipse(c + QPointF(0.25, 0.25), r * 0.68, r * 0.68);
  p.setPen(QPen(WithAlpha(pal.highlight, 0.6), 0.6));
  p.drawEllipse(c - QPointF(0.3, 0.3), r * 0.68, r * 0.68);
}

void PaintFlatFace(QPainter& p, QPointF c, double r, const DiscPalette& pal) {
  PaintDiscFace(p, c, r, pal);
  PaintGroove(p, c, r, pal);
}

// One disc, possibly lifted and tipped: `angle` 0 shows `front` lying
// flat, pi shows `back`; `lift` 0..1 raises it off the board.
void PaintTippedDisc(QPainter& p, Content front, Content back, double angle, double lift,
                     Square square) {
  const double c = std::cos(angle), s = std::sin(angle);
  const bool frontUp = c >= 0;
  const DiscPalette up = PaletteOf(frontUp ? front : back);
  const DiscPalette down = PaletteOf(frontUp ? back : front);
  const QPointF centre = kDiscCentre - QPointF(1.2, 1.6) * lift;
  const double r = kDiscRadius * (1.0 + 0.05 * lift);
  const double width = std::max(std::abs(c), 0.02);

  // Shadow on the board: narrows with the disc, drifts away and softens as
  // it rises.
  p.save();
  const QPointF shadowCentre = kDiscCentre + kRestShadow + QPointF(2.6, 3.4) * lift;
  p.setTransform(Squeeze(shadowCentre, std::max(width, 0.25)), true);
  PaintDiscShadow(p, shadowCentre, kDiscRadius, kRestBlur + 3.5 * lift, 1.0 - 0.4 * lift,
                  square);
  p.restore();

  // The edge: the disc's thickness seen from the upper left, swinging out
  // across the axis while the disc stands on end.
  const QPointF restOffset(0.9, 1.4);
  const QPointF side =
      restOffset * std::abs(c) + kAcross * kThickness * s * (frontUp ? 1.0 : -1.0);
  const QTransform squeeze = Squeeze(centre, width);
  p.save();
  p.setTransform(squeeze, true);
  p.setPen(Qt::NoPen);
  constexpr int kSteps = 10;
  for (int i = kSteps; i >= 1; --i) {
    const double f = double(i) / kSteps;
    // The lower half of the edge belongs to the other face; it shows only
    // while the disc stands up, and slides out of sight as it lies down.
    const DiscPalette& layer = f > 0.5 + 0.5 * std::pow(std::abs(c), 6.0) ? down : up;
    const QColor edge = Mix(layer.rimShadow, Qt::black, 0.15 + 0.2 * f);
    p.setBrush(edge);
    // The offset is applied before the squeeze, so undo its effect on it.
    const QPointF o = side * f;
    const QPointF unsqueezed = squeeze.inverted().map(centre + o) - centre;
    p.drawEllipse(centre + unsqueezed, r, r);
  }
  PaintFlatFace(p, centre, r, up);
  // The face darkens while it turns away from the light and brightens as
  // the other face swings towards it.
  const double shade = frontUp ? 0.38 * s : -0.22 * s;
  p.setPen(Qt::NoPen);
  p.setBrush(shade > 0 ? WithAlpha(Qt::black, shade) : WithAlpha(Qt::white, -shade));
  p.drawEllipse(centre, r, r);
  p.restore();
}

class ClassicStyle : public DiscStyle {
 public:
  int columns() const override { return 15; }

  void paintRest(QPainter& p, Content disc, Square square) const override {
    PaintDiscShadow(p, kDiscCentre + kRestShadow, kDiscRadius, kRestBlur, 1.0, square);
    const DiscPalette pal = PaletteOf(disc);
    PaintDiscEdge(p, kDiscCentre, kDiscRadius, pal);
    PaintFlatFace(p, kDiscCentre, kDiscRadius, pal);
  }

  void paintTurn(QPainter& p, Content from, Content to, Square square,
                 double t) const override {
    // Lifts and settles with ease at both ends; tips over in between.
    const double s = std::sin(std::numbers::pi * t);
    const double lift = s * s;
    const double angle = std::numbers::pi * EaseInOut(Phase(t, 0.06, 0.94));
    PaintTippedDisc(p, from, to, angle, lift, square);
  }

  void paintPlace(QPainter& p, Content disc, Square square, double t) const override {
    // Drops in from above: it comes into view high up, nearer the eye
    // (larger, shifted up-left) with its shadow far off, faint and soft,
    // falls faster and faster while the shadow closes in and sharpens,
    // lands at about 0.7 and bounces once, a little, before it settles.
    const double u = Phase(t, 1.0 / 14.0, 0.7);
    const double fall = 1.0 - std::pow(u, 1.6);
    const double bounce = 0.12 * std::sin(std::numbers::pi * Phase(t, 0.7, 1.0));
    const double height = t < 0.7 ? fall : bounce;
    const double appear = std::min(1.0, 0.5 + 0.4 * (t * 14.0 - 1.0));
    const DiscPalette pal = PaletteOf(disc);
    const double r = kDiscRadius * (1.0 + 0.08 * height);
    const QPointF centre = kDiscCentre - QPointF(4.5, 5.5) * height;
    PaintDiscShadow(p, kDiscCentre + kRestShadow + QPointF(10.0, 12.0) * height, kDiscRadius,
                    kRestBlur + 6.0 * height, (1.0 - 0.45 * height) * appear, square);
    PaintFaded(p, appear, [&](QPainter& l) {
      PaintDiscEdge(l, centre, r, pal);
      PaintFlatFace(l, centre, r, pal);
    });
  }
};

}  // namespace

std::unique_ptr<DiscStyle> MakeClassicStyle() { return std::make_unique<ClassicStyle>(); }

}  // namespace artgen
