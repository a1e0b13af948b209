#include "board_paint.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "supersample.h"

namespace artgen {

namespace {

const QColor kLightSquare(0xE9, 0xE3, 0xD2);
const QColor kLightStripe(0xDA, 0xD3, 0xBF);
const QColor kDarkSquare(0x1D, 0x20, 0x23);
const QColor kDarkStripe(0x27, 0x2B, 0x2F);
const QColor kGrid(0x0A, 0x0B, 0x0C);

// Ten stripe periods per cell, so the stripes of neighbouring squares meet
// across the cell edge (also after the 49/61 reduction).
constexpr double kStripePeriod = kFullCell / 10.0;

// The striped square, computed per pixel at the supersampled size.
QImage MakeSquareImage(Square square) {
  const int size = kFullCell * kSupersample;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  const QColor base = square == Square::Light ? kLightSquare : kDarkSquare;
  const QColor stripe = square == Square::Light ? kLightStripe : kDarkStripe;
  for (int y = 0; y < size; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5 + y + 0.5) / kSupersample / kStripePeriod;
      const double f = u - std::floor(u);
      // A soft-edged band over about 40 % of the period.
      const double d = std::abs(f - 0.5) * kStripePeriod;  // 0 at the band centre
      const double w = std::clamp((1.45 - d) / 0.7 + 0.5, 0.0, 1.0);
      line[x] = Mix(base, stripe, w).rgb();
    }
  }
  return img;
}

}  // namespace

DiscPalette PaletteOf(Content disc) {
  if (disc == Content::DarkDisc)
    return {QColor(0x2F, 0x9B, 0x4E), QColor(0xA6, 0xE8, 0xB2), QColor(0x14, 0x55, 0x2A)};
  return {QColor(0xF0, 0x8A, 0x24), QColor(0xFF, 0xD3, 0x9A), QColor(0x9C, 0x4A, 0x0C)};
}

QColor Mix(const QColor& a, const QColor& b, double f) {
  f = std::clamp(f, 0.0, 1.0);
  auto ch = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()),
                ch(a.alpha(), b.alpha()));
}

QColor WithAlpha(QColor c, double alpha) {
  c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)) * c.alphaF());
  return c;
}

void PaintSquare(QPainter& p, Square square) {
  static const QImage light = MakeSquareImage(Square::Light);
  static const QImage dark = MakeSquareImage(Square::Dark);
  p.drawImage(QRectF(0, 0, kFullCell, kFullCell), square == Square::Light ? light : dark);
}

void PaintGridEdge(QPainter& p, Square square) {
  // The 49/61 reduction for the 10 x 10 board mixes each reduced pixel from
  // one to three source rows and columns; the first reduced column also
  // takes in the last column of the frame before it in the sheet, and of the
  // sheet's last frame in the row above. So a light square's last column
  // cannot stay light without turning the next frame's edge grey: the light
  // square carries its own dark edge on the right and at the bottom, where
  // it meets the edge of the next cell, and the reduced board shows one
  // dark line around every light square.
  const double last = kFullCell - 1;
  const bool light = square == Square::Light;
  // The bevel, lit from the upper left: a bright inner edge along the top
  // and left, a shaded one along the bottom and right.
  p.fillRect(QRectF(1, 2, last - 2, 1), WithAlpha(Qt::white, light ? 0.9 : 0.07));
  p.fillRect(QRectF(1, 2, 1, last - 3), WithAlpha(Qt::white, light ? 0.5 : 0.05));
  p.fillRect(QRectF(2, last - 2, last - 3, 2), WithAlpha(Qt::black, light ? 0.06 : 0.1));
  p.fillRect(QRectF(last - 4, 2, 2, last - 4), WithAlpha(Qt::black, light ? 0.06 : 0.1));
  if (light) {
    // The row under the top line and the column before the right edge go
    // into the reduced line: dark enough to keep it dark, light enough to
    // keep the reduced row and column beside it light.
    p.fillRect(QRectF(1, 1, last, 1), QColor(64, 63, 60));
    p.fillRect(QRectF(last - 2, 1, 1, last), WithAlpha(kLightSquare, 0.7));
    p.fillRect(QRectF(last - 1, 1, 1, last), QColor(110, 108, 103));
    p.fillRect(QRectF(last, 0, 1, kFullCell), Qt::black);
    p.fillRect(QRectF(0, last, kFullCell, 1), kGrid);
  }
  p.fillRect(QRectF(0, 0, kFullCell, 1), kGrid);
  p.fillRect(QRectF(0, 0, 1, kFullCell), kGrid);
}

void PaintDiscShadow(QPainter& p, QPointF centre, double radius, double blur,
                     double opacity, Square square) {
  const double outer = radius + blur;
  QRadialGradient g(centre, outer);
  const double strength = (square == Square::Light ? 0.42 : 0.75) * opacity;
  const double inner = std::max(0.0, (radius - blur) / outer);
  const QColor ink(0, 0, 0);
  g.setColorAt(0.0, WithAlpha(ink, strength));
  g.setColorAt(inner, WithAlpha(ink, strength));
  // A smooth fall-off from the inner to the outer edge.
  for (int i = 1; i <= 6; ++i) {
    const double f = i / 6.0;
    g.setColorAt(inner + (1.0 - inner) * f, WithAlpha(ink, strength * (1 - f) * (1 - f)));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, outer, outer);
}

void PaintDiscEdge(QPainter& p, QPointF centre, double radius, const DiscPalette& pal) {
  const QPointF off(0.9, 1.4);
  QLinearGradient g(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
  g.setColorAt(0.0, Mix(pal.rimShadow, pal.body, 0.3));
  g.setColorAt(1.0, Mix(pal.rimShadow, Qt::black, 0.45));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre + off, radius, radius);
}

void PaintDiscFace(QPainter& p, QPointF centre, double radius, const DiscPalette& pal) {
  // Bevelled rim: bright where it faces the light, dark where it turns away.
  QLinearGradient rim(centre - QPointF(radius, radius) * 0.75,
                      centre + QPointF(radius, radius) * 0.75);
  rim.setColorAt(0.0, pal.highlight);
  rim.setColorAt(0.45, pal.body);
  rim.setColorAt(1.0, pal.rimShadow);
  p.setPen(Qt::NoPen);
  p.setBrush(rim);
  p.drawEllipse(centre, radius, radius);

  // The face: a gentle dome lit from the upper left.
  const double r = radius * 0.9;
  QRadialGradient face(centre, r, centre + QPointF(-0.45 * r, -0.5 * r));
  face.setColorAt(0.0, Mix(pal.highlight, pal.body, 0.25));
  face.setColorAt(0.5, pal.body);
  face.setColorAt(1.0, Mix(pal.body, pal.rimShadow, 0.35));
  p.setBrush(face);
  p.drawEllipse(centre, r, r);
}

void PaintFaded(QPainter& p, double opacity, const std::function<void(QPainter&)>& draw) {
  if (opacity <= 0) return;
  QImage layer(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter l(&layer);
    l.setRenderHints(p.renderHints());
    l.setTransform(p.worldTransform());
    draw(l);
  }
  p.save();
  p.resetTransform();
  p.setOpacity(opacity);
  p.drawImage(0, 0, layer);
  p.restore();
}

uint32_t Random::next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Random::uniform(double a, double b) {
  return a + (b - a) * (next() >> 8) / double(1u << 24);
}

}  // namespace artgen
