#include "fire.h"

#include <QImage>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "board_paint.h"

namespace artgen {

namespace {


// Colour of fire of heat f 0..1 as a premultiplied pixel: transparent deep
// red at the fringe, orange in the body, yellow to pale gold in the core.
// Inside the body red stays full and blue empty: the shading lives in green.
QRgb FireColour(double f) {
  struct Stop {
    double at;
    double r, g, b, a;
  };
  static const Stop stops[] = {
      {0.00, 170, 26, 0, 0.0},  {0.12, 204, 42, 0, 0.6},    {0.28, 236, 74, 0, 0.95},
      {0.40, 255, 104, 0, 1.0}, {0.60, 255, 152, 0, 1.0},   {0.78, 255, 202, 32, 1.0},
      {0.92, 255, 236, 112, 1.0}, {1.00, 255, 248, 182, 1.0},
  };
  constexpr int kStops = int(sizeof(stops) / sizeof(stops[0]));
  if (f <= 0.0) return 0;
  f = std::min(f, 1.0);
  int k = 1;
  while (k < kStops - 1 && f > stops[k].at) ++k;
  const Stop& lo = stops[k - 1];
  const Stop& hi = stops[k];
  const double u = std::clamp((f - lo.at) / (hi.at - lo.at), 0.0, 1.0);
  const double a = lo.a + (hi.a - lo.a) * u;
  auto ch = [&](double x, double y) { return int(std::lround((x + (y - x) * u) * a)); };
  return qRgba(ch(lo.r, hi.r), ch(lo.g, hi.g), ch(lo.b, hi.b), int(std::lround(a * 255)));
}

double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// Heat of one tongue at (x, y): 1 on its axis near the foot, falling to 0
// at its outline and towards its tip.
double TongueHeat(const Tongue& t, double x, double y) {
  const double v = (t.base.y() - y) / t.height;  // 0 at the foot, 1 at the tip
  const double foot = std::min(0.35, 0.5 * t.width / t.height);
  if (v <= -foot || v >= 1.0) return 0.0;
  const double half = 0.5 * t.width;
  const double w = v >= 0 ? half * std::pow(1.0 - v, 1.1)
                          : half * std::sqrt(1.0 - (v / foot) * (v / foot));
  if (w <= 1e-3) return 0.0;
  const double vv = std::max(v, 0.0);
  // Only the upper part of a tongue waves; its body holds still.
  const double bend = std::max(0.0, (vv - 0.4) / 0.6);
  const double axis = t.base.x() + t.lean * t.height * vv +
                      t.sway * std::sin(t.phase + 3.2 * vv) * bend * bend;
  const double d = std::abs(x - axis) / w;
  if (d >= 1.0) return 0.0;
  const double across = 1.0 - d * d;
  const double along = std::pow(1.0 - vv, 0.6);
  return across * along;
}

// Draws a picture computed per device pixel from frame coordinates.
template <typename Shade>
void PaintPerPixel(QPainter& p, Shade shade) {
  const QTransform toFrame = p.worldTransform().inverted();
  const QPaintDevice* dev = p.device();
  const int w = dev->width(), h = dev->height();
  QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int py = 0; py < h; ++py) {
    QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(py));
    for (int px = 0; px < w; ++px) {
      const QPointF at = toFrame.map(QPointF(px + 0.5, py + 0.5));
      line[px] = shade(at.x(), at.y());
    }
  }
  p.save();
  p.resetTransform();
  p.drawImage(0, 0, layer);
  p.restore();
}

}  // namespace

double FireBed::cover(double x, double y) const {
  if (inner >= radius) return 0.0;
  const double d = std::hypot(x - centre.x(), y - centre.y());
  return SmoothStep((d - inner) / 5.0) * SmoothStep((radius - d) / rimSoftness + 0.5);
}

void PaintFlames(QPainter& p, const std::vector<Tongue>& tongues, const FireBed& bed) {
  // Each tongue only touches the box around it.
  struct Box {
    double x0, x1, y0, y1;
  };
  std::vector<Box> boxes;
  for (const Tongue& t : tongues) {
    const double reach = 0.5 * t.width + std::abs(t.sway) + std::abs(t.lean) * t.height;
    boxes.push_back({t.base.x() - reach, t.base.x() + reach, t.base.y() - t.height,
                     t.base.y() + 0.5 * t.width});
  }
  PaintPerPixel(p, [&](double x, double y) -> QRgb {
    // Overlapping tongues add up towards full heat, never past it.
    double cold = 1.0;
    if (bed.heat > 0) {
      // Hotter low on the disc, where the fire draws its air from.
      const double low = std::clamp((y - bed.centre.y()) / kDiscRadius, -1.0, 1.0);
      cold -= bed.heat * (0.9 + 0.15 * low) * bed.cover(x, y);
    }
    for (size_t i = 0; i < tongues.size(); ++i) {
      const Box& b = boxes[i];
      if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1) continue;
      cold *= 1.0 - 0.9 * TongueHeat(tongues[i], x, y);
    }
    const double heat = 1.0 - cold;
    // Flames fade out before they reach the grid edge at the top.
    const double top = SmoothStep((y - 0.6) / 4.0);
    return heat > 0.004 ? FireColour(heat * top) : 0;
  });
}

void PaintGlow(QPainter& p, QPointF centre, double radius, double strength) {
  if (radius <= 0 || strength <= 0) return;
  QRadialGradient g(centre, radius);
  constexpr int kStops = 8;
  for (int i = 0; i <= kStops; ++i) {
    const double f = double(i) / kStops;
    const double fall = (1 - f) * (1 - f);
    g.setColorAt(f, WithAlpha(Mix(QColor(255, 196, 90), QColor(255, 96, 20), f),
                              0.55 * strength * fall));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintEmber(QPainter& p, QPointF centre, double radius, double glow) {
  if (glow <= 0) return;
  PaintGlow(p, centre, radius * 2.4, glow * 0.75);
  QRadialGradient g(centre, radius);
  g.setColorAt(0.0, WithAlpha(QColor(255, 238, 160), glow));
  g.setColorAt(0.5, WithAlpha(QColor(252, 140, 34), glow));
  g.setColorAt(1.0, WithAlpha(QColor(170, 36, 6), 0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintSmoke(QPainter& p, QPointF centre, double radius, double density) {
  if (density <= 0 || radius <= 0) return;
  QRadialGradient g(centre, radius);
  constexpr int kStops = 6;
  for (int i = 0; i <= kStops; ++i) {
    const double f = double(i) / kStops;
    const double fall = 0.5 + 0.5 * std::cos(std::numbers::pi * f);
    g.setColorAt(f, WithAlpha(Mix(QColor(74, 70, 66), QColor(118, 112, 106), f),
                              0.5 * density * fall));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintSpark(QPainter& p, QPointF centre, double radius, double angle, int rays) {
  if (radius <= 0) return;
  PaintGlow(p, centre, radius * 1.7, 1.0);
  QPainterPath star;
  for (int i = 0; i < rays * 2; ++i) {
    const double a = angle + std::numbers::pi * i / rays;
    const double r = (i % 2 == 0) ? radius : radius * 0.2;
    const QPointF pt = centre + QPointF(std::cos(a), std::sin(a)) * r;
    if (i == 0)
      star.moveTo(pt);
    else
      star.lineTo(pt);
  }
  star.closeSubpath();
  QRadialGradient g(centre, radius);
  g.setColorAt(0.0, QColor(255, 250, 225));
  g.setColorAt(0.5, QColor(255, 222, 140));
  g.setColorAt(1.0, WithAlpha(QColor(255, 170, 60), 0.2));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(star);
  p.setBrush(Qt::white);
  p.drawEllipse(centre, radius * 0.2, radius * 0.2);
}

}  // namespace artgen
