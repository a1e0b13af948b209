/*
 * Generates the intro's raster assets as raw bytes: a tiling slate texture with engraved coins, a
 * strip of glyphs in a fixed order, a grey foreground picture of titles, and a 256-entry shade
 * ramp. FindGlyphs locates the glyphs in the strip again. The texture combines CoinHeight's height
 * field, lit by its slope, with marble veins and grain from Turbulence. The strip relies on
 * GlyphImage keeping each glyph one unbroken run of ink columns, so that FindGlyphs, which splits
 * at blank columns, yields one span per glyph in GlyphOrder.
 */
#include "intro_pictures.h"

#include "file_writers.h"
#include "fonts.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace extragen {
namespace {


// ---------------------------------------------------------------- texture

// Smooth noise on a lattice that repeats every `period` cells.
double LatticeValue(int x, int y, int period, uint32_t seed) {
  // Wraps negatives too: x = -1 with period 4 gives 3, so the lattice repeats.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits of the mixed hash are scaled to the range 0 to 1.
  return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double TileNoise(double x, double y, int period, uint32_t seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  // Smoothstep weights give the interpolation zero slope at lattice points, which hides the cell
  // grid.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = LatticeValue(x0, y0, period, seed), b = LatticeValue(x0 + 1, y0, period, seed);
  const double c = LatticeValue(x0, y0 + 1, period, seed), d = LatticeValue(x0 + 1, y0 + 1, period, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise that tiles over the 256-pixel texture.
double Turbulence(double px, double py, uint32_t seed) {
  double sum = 0, amp = 0.5;
  // Five octaves of 4, 8, 16, 32 and 64 cells per tile, weighted 0.5 down to 0.03125, so the sum
  // stays below 0.97. Each octave's period equals its cell count, so every octave repeats every
  // kTextureSide pixels.
  for (int octave = 0, cells = 4; octave < 5; ++octave, cells *= 2, amp *= 0.5)
    sum += amp * TileNoise(px * cells / kTextureSide, py * cells / kTextureSide, cells, seed + octave);
  return sum;
}

// Height of the engraved coins: a lattice of shallow discs with a bevelled
// edge and an incised ring, repeating every 32 pixels (alternate rows offset).
double CoinHeight(double x, double y) {
  const double cell = 32.0;
  const int row = int(std::floor(y / cell));
  double best = 1e9;
  // The nearest coin centre lies in this row or an adjacent one, and among three columns there,
  // since odd rows are shifted half a cell.
  for (int r = row - 1; r <= row + 1; ++r) {
    const double offset = (((r % 2) + 2) % 2 == 0) ? 0.0 : cell / 2;
    const double cy = r * cell + cell / 2;
    const int k0 = int(std::floor((x - offset) / cell));
    for (int k = k0 - 1; k <= k0 + 1; ++k)
      best = std::min(best, std::hypot(x - (k * cell + offset + cell / 2), y - cy));
  }
  const double radius = 11.0;
  auto step = [](double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
  };
  double h = 1.0 - step(radius - 2.0, radius + 0.5, best);             // raised coin
  h -= 0.55 * std::exp(-std::pow((best - radius * 0.62) / 0.9, 2));   // incised ring
  h += 0.25 * (1.0 - step(0.0, radius * 0.35, best));                // low boss
  return h;
}

}  // namespace

QByteArray MakeIntroTexture() {
  const int n = kTextureSide;
  std::vector<double> height(size_t(n) * n), marble(size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      height[size_t(y) * n + x] = CoinHeight(x, y);
      const double t = Turbulence(x, y, 17);
      // The bands run diagonally and make two full periods along x across the tile, so moving x or
      // y by n adds 4 pi and the veins tile. The turbulence t bends them.
      const double vein = std::sin(2 * std::numbers::pi * (x + y) / double(n) * 2 + 7.0 * t);
      marble[size_t(y) * n + x] = 0.5 + 0.5 * vein;
    }
  // at() wraps indices, so slopes at the tile edges read the opposite edge.
  auto at = [&](int x, int y) { return height[size_t((y + n) % n) * n + (x + n) % n]; };
  QByteArray out;
  out.reserve(n * n * 3);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Light from the upper left: the slope toward it brightens the surface.
      const double gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
      const double light = std::clamp(-(gx + gy) * 0.6, -1.0, 1.0);
      // The sixth power keeps m small except near vein crests, so the veins stay thin.
      const double m = std::pow(marble[size_t(y) * n + x], 6.0);
      const double grain = Turbulence(x * 2.0, y * 2.0, 91) - 0.5;
      // Calm blue-green slate with paler veins.
      double r = 66 + 28 * m + 18 * grain, g = 86 + 30 * m + 18 * grain, b = 94 + 28 * m + 18 * grain;
      // A flat spot at height 1 with m = 0 and no grain gets shade 0.96 and colour (63, 83, 90).
      const double shade = 1.0 + 0.3 * light - 0.04 * at(x, y);
      r *= shade, g *= shade, b *= shade;
      // Each pixel is three bytes in blue, green, red order, with rows from top to bottom.
      out.append(char(std::clamp(int(std::lround(b)), 0, 255)));
      out.append(char(std::clamp(int(std::lround(g)), 0, 255)));
      out.append(char(std::clamp(int(std::lround(r)), 0, 255)));
    }
  return out;
}

// ---------------------------------------------------------------- font strip

QString GlyphOrder() {
  return QString::fromUtf8(
      " .,:;!?\"%&*/<>$[]()-0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"
      "йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
}

namespace {

// One glyph drawn black on white, 20 rows high, trimmed to its ink columns;
// blank columns inside it (as in the double quote) get a faint, invisible
// mark so that the glyph stays one run of columns.
QImage GlyphImage(QChar c, const QFont& font, int baseline) {
  // Forty columns with the pen at x 8 leave room for overhangs on both sides.
  QImage canvas(40, kFontStripHeight, QImage::Format_Grayscale8);
  canvas.fill(255);
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(8, baseline), QString(c));
  }
  int first = -1, last = -1;
  for (int x = 0; x < canvas.width(); ++x)
    for (int y = 0; y < canvas.height(); ++y)
      if (canvas.pixelColor(x, y).red() < 255) {
        if (first < 0) first = x;
        last = x;
      }
  if (first < 0) throw std::runtime_error("glyph without ink");
  QImage glyph = canvas.copy(first, 0, last - first + 1, kFontStripHeight);
  for (int x = 0; x < glyph.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < glyph.height(); ++y) ink = ink || glyph.constScanLine(y)[x] < 255;
    // 254 counts as ink for FindGlyphs but looks white. With the strip's baseline 15, the mark
    // goes in row 14.
    if (!ink) glyph.scanLine(baseline - 1)[x] = 254;
  }
  return glyph;
}

}  // namespace

QByteArray MakeFontStrip() {
  const QFont font = SansBold(15);
  const int baseline = 15;
  QImage strip(kFontStripWidth, kFontStripHeight, QImage::Format_Grayscale8);
  strip.fill(255);
  const QString order = GlyphOrder();
  int x = 7;  // the space copies the six blank columns at the start
  {
    QPainter p(&strip);
    // Index 0, the space, is skipped because it has no ink and GlyphImage would throw; x starts
    // past its blank columns instead.
    for (int i = 1; i < order.size(); ++i) {
      const QImage glyph = GlyphImage(order[i], font, baseline);
      p.drawImage(x, 0, glyph);
      // One blank column separates neighbouring glyphs.
      x += glyph.width() + 1;
    }
  }
  if (x > kFontStripWidth) throw std::runtime_error("font strip too narrow for the glyphs");
  return BottomUpGreyBytes(strip);
}

std::vector<GlyphSpan> FindGlyphs(const QByteArray& strip, int count) {
  const int w = kFontStripWidth, h = kFontStripHeight;
  // Treats the strip as kFontStripHeight rows of kFontStripWidth bytes; a column is blank when
  // every byte in it is 255.
  auto blank = [&](int col) {
    for (int r = 0; r < h; ++r)
      if (uchar(strip[r * w + col]) != 255) return false;
    return true;
  };
  std::vector<GlyphSpan> spans;
  int a = 0;
  for (int i = 0; i < count; ++i) {
    // b skips blank columns to a glyph's first ink column, then a runs to the blank column after
    // it, so the span is [b, a). Fewer than count spans come back if the ink runs out.
    int b = a + 1;
    while (b < w && blank(b)) ++b;
    a = b + 1;
    while (a < w && !blank(a)) ++a;
    if (b >= w) break;
    spans.push_back({b, a});
  }
  return spans;
}

// ---------------------------------------------------------------- foreground

QByteArray MakeForeground() {
  QImage picture(kIntroWidth, kIntroHeight, QImage::Format_Grayscale8);
  picture.fill(255);
  {
    QPainter p(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    p.setFont(SerifBold(50));
    p.drawText(QRect(0, 4, kIntroWidth, 64), Qt::AlignHCenter | Qt::AlignVCenter, QString::fromUtf8("Кантари"));
    p.setFont(SansBold(13));
    p.drawText(QRect(0, 186, kIntroWidth, 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromUtf8("Версия 1.0  •  2026"));
    p.setFont(Sans(12));
    p.drawText(QRect(0, 204, kIntroWidth, 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromUtf8("Настольная игра для двоих"));
  }
  // The bottom rows belong to the scrolling message.
  for (int y = kIntroHeight - 37; y < kIntroHeight; ++y) std::fill_n(picture.scanLine(y), kIntroWidth, uchar(255));
  return BottomUpGreyBytes(picture);
}

// ---------------------------------------------------------------- ramp

QByteArray MakeShadeRamp() {
  QByteArray ramp(256, 0);
  for (int i = 0; i < 256; ++i) {
    const double x = i / 255.0;
    // Entry 0 is 8 and entry 255 is 255. Entry 128 is 8 + 247 × 0.502^0.8 ≈ 150, brighter than the
    // linear 132.
    ramp[i] = char(std::lround(8 + 247 * std::pow(x, 0.8)));
  }
  return ramp;
}

}  // namespace extragen
