/*
 * Helpers for drawing small icons with QPainter. RenderIcon runs a caller's drawing function on a
 * canvas four times finer than the result, then box-filters it down. DrawDisc, DrawRoundArrow and
 * Pen are pieces such a drawing function calls. DrawRoundArrow sets its outline through Pen.
 * DrawDisc and DrawRoundArrow save and restore the painter, so their brush and transform do not
 * leak into the caller's later strokes.
 */
#include "icon_drawing.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace extragen {

QImage RenderIcon(int width, int height, const std::function<void(QPainter&)>& draw) {
  constexpr int kFine = 4;
  QImage fine(width * kFine, height * kFine, QImage::Format_ARGB32_Premultiplied);
  fine.fill(Qt::transparent);
  {
    QPainter p(&fine);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The scale lets `draw` work in result-pixel units, so a 16 by 16 icon is painted on a 64 by
    // 64 canvas.
    p.scale(kFine, kFine);
    draw(p);
  }
  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < kFine; ++dy)
        for (int dx = 0; dx < kFine; ++dx) {
          const QRgb c = fine.pixel(x * kFine + dx, y * kFine + dy);
          sum[0] += qRed(c), sum[1] += qGreen(c), sum[2] += qBlue(c), sum[3] += qAlpha(c);
        }
      const int n = kFine * kFine;
      // Each output pixel is the mean of its 16 fine pixels, channel by channel, rounded to
      // nearest by adding n / 2 = 8 before dividing by 16.
      out.setPixel(x, y, qRgba((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n, (sum[3] + n / 2) / n));
    }
  return out.convertToFormat(QImage::Format_ARGB32);
}

void DrawDisc(QPainter& p, QPointF centre, qreal radius, const QColor& body, const QColor& light,
              const QColor& dark) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(dark);
  // This dark full-size disc shows only as a rim around the smaller lit disc drawn next.
  p.drawEllipse(centre, radius, radius);
  QRadialGradient g(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.1);
  g.setColorAt(0.0, light);
  g.setColorAt(0.45, body);
  g.setColorAt(1.0, body.darker(115));
  p.setBrush(g);
  // Shifting the lit disc up-left by 0.06 radius makes the dark rim about 0.25 radius wide at the
  // lower right and about 0.08 at the upper left.
  p.drawEllipse(centre - QPointF(radius * 0.06, radius * 0.06), radius * 0.84, radius * 0.84);
  p.restore();
}

void DrawRoundArrow(QPainter& p, bool clockwise, const QColor& fill, const QColor& edge) {
  p.save();
  if (clockwise) {
    // This maps x to 16 - x, mirroring the arrow inside its 16-unit box so the same path points
    // the other way.
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  QPainterPath path;
  // A band along an arc from the right side over the top, ending in a head on the left.
  path.moveTo(13.5, 12.5);
  path.cubicTo(13.5, 6.0, 9.5, 3.6, 5.8, 5.6);
  path.lineTo(7.6, 7.6);
  path.lineTo(1.6, 8.2);
  path.lineTo(2.2, 2.2);
  path.lineTo(4.1, 4.1);
  path.cubicTo(9.0, 1.0, 15.6, 4.0, 15.2, 12.5);
  path.closeSubpath();
  Pen(p, edge, 1.0);
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

void Pen(QPainter& p, const QColor& colour, qreal width) {
  QPen pen(colour, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
}

}  // namespace extragen
