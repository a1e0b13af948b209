// The frame is drawn whole, as a ring around the board, so its mitred
// corners join by construction; the strips are then cut out of it.

#include "borders.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "board_paint.h"
#include "border_layout.h"
#include "fonts.h"
#include "supersample.h"

namespace artgen {

namespace {


enum Side { kTop, kLeft, kBottom, kRight };

// Smooth 1-D value noise, fixed per seed.
double Noise1(double x, uint32_t seed) {
  auto hash = [seed](int i) {
    uint32_t h = uint32_t(i) * 374761393u + seed * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  const int i = int(std::floor(x));
  const double f = x - i;
  const double s = f * f * (3 - 2 * f);
  return hash(i) + (hash(i + 1) - hash(i)) * s;
}

// Height slope of the moulding at distance d (0 at the outer edge, 20 at the
// board): positive where it rises towards the board.
double ProfileSlope(double d) {
  if (d < 4.5) {
    const double u = std::clamp((4.5 - d) / 3.5, 0.0, 0.97);
    return 1.2 * u / std::sqrt(1 - u * u);  // quarter round
  }
  if (d < 15.5) return 0.0;
  return -0.55;  // bevel falling to the board
}

// Wood colour with grain running along the strip.
QColor WoodAt(double along, double across, Side side) {
  const uint32_t seed = 17u + uint32_t(side);
  const double wave = 1.6 * Noise1(along / 37.0, seed) + 0.6 * Noise1(along / 9.0, seed + 7);
  const double ring = across * 0.85 + wave;
  const double grain = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * ring / 2.7);
  const double fleck = Noise1(along / 2.3 + across * 3.1, seed + 31);
  const double tone = 0.75 * std::pow(grain, 3.0) + 0.25 * fleck;
  const QColor dark(0x45, 0x28, 0x14), light(0x7A, 0x4E, 0x2B);
  return Mix(light, dark, tone * 0.8);
}

QRgb Shade(QColor base, double light) {
  if (light < 1.0) return Mix(Qt::black, base, light).rgb();
  return Mix(base, QColor(0xF4, 0xD8, 0xA8), std::min(0.8, (light - 1.0) * 0.9)).rgb();
}

// Fills the 20-pixel band of the ring per supersampled pixel.
void PaintWood(QImage& img, int side) {
  const QPointF lightDir(-1.0, -1.0);
  const double lz = 1.5, ln = std::sqrt(2.0 + lz * lz);
  for (int py = 0; py < img.height(); ++py) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(py));
    const double y = (py + 0.5) / kSupersample;
    for (int px = 0; px < img.width(); ++px) {
      const double x = (px + 0.5) / kSupersample;
      const double dist[4] = {y, x, side - y, side - x};
      const Side s = Side(std::min_element(dist, dist + 4) - dist);
      const double d = dist[s];
      if (d >= kBorder) continue;
      const QPointF out = s == kTop ? QPointF(0, -1)
                          : s == kLeft ? QPointF(-1, 0)
                          : s == kBottom ? QPointF(0, 1)
                                         : QPointF(1, 0);
      const double along = (s == kTop || s == kBottom) ? x : y;
      QColor wood = WoodAt(along + 100.0 * int(s), d, s);
      // The normal leans outwards where the moulding rises towards the board.
      const double k = ProfileSlope(d);
      const double nx = out.x() * k, ny = out.y() * k;
      const double nn = std::sqrt(nx * nx + ny * ny + 1);
      const double lit = (nx * lightDir.x() + ny * lightDir.y() + lz) / (nn * ln);
      const double flat = lz / ln;
      double light = lit / flat;
      if (d < 0.75) light *= 0.45;  // dark outer arris
      line[px] = Shade(wood, light);
      // Bottom and right strips close the grid with a dark line at the board.
      if ((s == kBottom || s == kRight) && d >= kBorder - 1) line[px] = qRgb(0x0A, 0x0B, 0x0C);
    }
  }
}

// An embossed label centred at `centre`, turned by 180 degrees when `flip`.
void PaintLabel(QPainter& p, const QString& text, QPointF centre, bool flip,
                const QFont& font, double squeeze) {
  QPainterPath glyphs;
  glyphs.addText(0, 0, font, text);
  const QRectF box = glyphs.boundingRect();
  // Centre the ink horizontally and the cap height vertically.
  const double cap = QFontMetricsF(font).capHeight();
  QTransform t;
  t.translate(centre.x(), centre.y());
  if (flip) t.rotate(180);
  t.scale(squeeze, 1.0);
  t.translate(-box.center().x(), cap / 2);
  const QPainterPath path = t.map(glyphs);
  p.setPen(Qt::NoPen);
  p.setBrush(WithAlpha(QColor(0x1C, 0x0E, 0x05), 0.8));
  p.drawPath(path.translated(0.55, 0.65));
  p.setBrush(WithAlpha(QColor(0xFF, 0xF1, 0xCF), 0.55));
  p.drawPath(path.translated(-0.35, -0.4));
  QLinearGradient fill(centre - QPointF(0, cap / 2), centre + QPointF(0, cap / 2));
  fill.setColorAt(0.0, QColor(0xFB, 0xE9, 0xB8));
  fill.setColorAt(1.0, QColor(0xD8, 0xB2, 0x6A));
  p.setBrush(fill);
  p.drawPath(path);
}

RgbImage RenderRing(const BoardGeometry& g) {
  Canvas canvas(g.side(), g.side());
  canvas.painter().end();
  PaintWood(canvas.image(), g.side());
  QPainter p(&canvas.image());
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  p.scale(kSupersample, kSupersample);
  const QFont font = FontFromFile(kSerifBoldFont, 14);
  const double mid = kBorder / 2.0, far = g.side() - kBorder / 2.0;
  for (int i = 0; i < g.n; ++i) {
    const double c = LabelCentre(g, i);
    const QString letter(QChar('A' + i));
    PaintLabel(p, letter, QPointF(c, far), false, font, 1.0);
    PaintLabel(p, letter, QPointF(c, mid), true, font, 1.0);
    const QString number = QString::number(g.n - i);
    const double squeeze = number.size() > 1 ? 0.74 : 1.0;
    PaintLabel(p, number, QPointF(mid, c), false, font, squeeze);
    PaintLabel(p, number, QPointF(far, c), true, font, squeeze);
  }
  p.end();
  return canvas.finish();
}

}  // namespace

void RenderBorders(RgbImage& stripH, RgbImage& stripV) {
  CutStrips(RenderRing(kSmallBoard), RenderRing(kLargeBoard), stripH, stripV);
}

}  // namespace artgen
