#include "fire.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

#include "board_paint.h"

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Glows and smoke are shaded in flat rings: soft enough to read as light,
// flat enough to pack into long runs.
constexpr int kGlowBands = 4;
constexpr int kSmokeBands = 3;
constexpr double kFireShades = 5.0;

// Smooth 2-D value noise in 0..1.
double ValueNoise(double x, double y, uint32_t seed) {
  auto hash = [seed](int i, int j) {
    uint32_t h = uint32_t(i) * 374761393u + uint32_t(j) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  const int i = int(std::floor(x)), j = int(std::floor(y));
  const double fx = x - i, fy = y - j;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * sx;
  const double b = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * sx;
  return a + (b - a) * sy;
}

// Colour of fire of intensity f (premultiplied, alpha in the top byte).
QRgb FireColour(double f) {
  struct Stop {
    double at;
    int r, g, b;
    double a;
  };
  static const Stop stops[] = {
      {0.10, 120, 20, 5, 0.0},    {0.22, 190, 40, 10, 0.75}, {0.36, 235, 95, 18, 0.95},
      {0.55, 255, 165, 45, 1.0}, {0.75, 255, 220, 110, 1.0}, {1.0, 255, 250, 220, 1.0},
  };
  if (f <= stops[0].at) return 0;
  // Fire comes in a few flat shades, like a poster, so it packs into runs.
  f = (std::floor(f * kFireShades) + 0.5) / kFireShades;
  int k = 1;
  while (k < 5 && f > stops[k].at) ++k;
  const Stop& lo = stops[k - 1];
  const Stop& hi = stops[k];
  const double u = std::clamp((f - lo.at) / (hi.at - lo.at), 0.0, 1.0);
  const double a = lo.a + (hi.a - lo.a) * u;
  auto ch = [&](int x, int y) { return int(std::lround((x + (y - x) * u) * a)); };
  return qRgba(ch(lo.r, hi.r), ch(lo.g, hi.g), ch(lo.b, hi.b), int(std::lround(a * 255)));
}

}  // namespace

QRadialGradient BandedRadial(QPointF centre, double radius, const QGradientStops& stops,
                             int bands) {
  auto colourAt = [&](double f) {
    qsizetype k = 1;
    while (k + 1 < stops.size() && f > stops[k].first) ++k;
    const auto& [loAt, lo] = stops[k - 1];
    const auto& [hiAt, hi] = stops[k];
    const double u = std::clamp((f - loAt) / std::max(hiAt - loAt, 1e-9), 0.0, 1.0);
    auto ch = [u](double a, double b) { return a + (b - a) * u; };
    return QColor::fromRgbF(float(ch(lo.redF(), hi.redF())), float(ch(lo.greenF(), hi.greenF())),
                            float(ch(lo.blueF(), hi.blueF())),
                            float(ch(lo.alphaF(), hi.alphaF())));
  };
  QRadialGradient g(centre, radius);
  for (int i = 0; i < bands; ++i) {
    const QColor c = colourAt((i + 0.5) / bands);
    g.setColorAt(double(i) / bands + (i ? 1e-4 : 0.0), c);
    g.setColorAt(double(i + 1) / bands, c);
  }
  return g;
}

void PaintFireField(QPainter& p, const FuelField& fuel, double level, double height, int frame,
                    uint32_t seed) {
  if (level <= 0.005) return;
  const QTransform toFrame = p.worldTransform().inverted();
  const QPaintDevice* dev = p.device();
  const int w = dev->width(), h = dev->height();
  // Fuel once per device pixel, then columns of fire read from it.
  std::vector<float> fuelAt(size_t(w) * h);
  std::vector<QPointF> frameAt(size_t(w) * h);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const QPointF at = toFrame.map(QPointF(px + 0.5, py + 0.5));
      frameAt[size_t(py) * w + px] = at;
      fuelAt[size_t(py) * w + px] = float(fuel(at.x(), at.y()));
    }
  constexpr int kReach = 12;  // samples down the column below each point
  const double rowsPerPixel = std::abs(p.worldTransform().m22());
  double weight[kReach + 1];
  int offset[kReach + 1];
  for (int k = 0; k <= kReach; ++k) {
    const double f = double(k) / kReach;
    weight[k] = std::pow(1.0 - f, 1.6);
    offset[k] = int(std::lround(f * height * rowsPerPixel));
  }
  QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int py = 0; py < h; ++py) {
    QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(py));
    for (int px = 0; px < w; ++px) {
      // Flames rise from the fuel below, thinning with height.
      double column = 0;
      for (int k = 0; k <= kReach && py + offset[k] < h; ++k)
        column = std::max(column, fuelAt[size_t(py + offset[k]) * w + px] * weight[k]);
      if (column <= 0.01) {
        line[px] = 0;
        continue;
      }
      const QPointF at = frameAt[size_t(py) * w + px];
      // Broad turbulence drifting upwards tears the fire into a few large tongues.
      const double rise = at.y() + frame * 3.1;
      const double n = 0.8 * ValueNoise(at.x() * 0.24, rise * 0.10, seed) +
                       0.2 * ValueNoise(at.x() * 0.5, rise * 0.2, seed + 9);
      const double topFade = std::clamp((at.y() - 1.5) / 5.0, 0.0, 1.0);
      line[px] = FireColour(column * level * (0.15 + 1.1 * n * n) * topFade);
    }
  }
  p.save();
  p.resetTransform();
  p.drawImage(0, 0, layer);
  p.restore();
}

void PaintGlow(QPainter& p, QPointF centre, double radius, double strength) {
  if (radius <= 0 || strength <= 0) return;
  const QRadialGradient g = BandedRadial(centre, radius,
                                         {{0.0, WithAlpha(QColor(255, 190, 80), 0.55 * strength)},
                                          {0.5, WithAlpha(QColor(255, 120, 30), 0.25 * strength)},
                                          {1.0, WithAlpha(QColor(255, 90, 20), 0.0)}},
                                         kGlowBands);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintEmber(QPainter& p, QPointF centre, double radius, double glow) {
  if (glow <= 0) return;
  PaintGlow(p, centre, radius * 3.5, glow * 0.8);
  QRadialGradient g(centre, radius);
  g.setColorAt(0.0, WithAlpha(QColor(255, 235, 150), glow));
  g.setColorAt(0.6, WithAlpha(QColor(250, 120, 25), glow));
  g.setColorAt(1.0, WithAlpha(QColor(160, 30, 5), 0.8 * glow));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintSmoke(QPainter& p, QPointF centre, double radius, double density) {
  if (density <= 0 || radius <= 0) return;
  const QRadialGradient g = BandedRadial(centre, radius,
                                         {{0.0, WithAlpha(QColor(70, 66, 62), 0.55 * density)},
                                          {0.6, WithAlpha(QColor(95, 90, 86), 0.3 * density)},
                                          {1.0, WithAlpha(QColor(110, 105, 100), 0.0)}},
                                         kSmokeBands);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintSpark(QPainter& p, QPointF centre, double radius, double angle, int rays) {
  if (radius <= 0) return;
  PaintGlow(p, centre, radius * 1.6, 1.0);
  QPainterPath star;
  for (int i = 0; i < rays * 2; ++i) {
    const double a = angle + kPi * i / rays;
    const double r = (i % 2 == 0) ? radius : radius * 0.22;
    const QPointF pt = centre + QPointF(std::cos(a), std::sin(a)) * r;
    if (i == 0)
      star.moveTo(pt);
    else
      star.lineTo(pt);
  }
  star.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 170));
  p.drawPath(star);
  p.setBrush(Qt::white);
  p.drawEllipse(centre, radius * 0.22, radius * 0.22);
}

}  // namespace artgen
