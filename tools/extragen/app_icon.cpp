/*
 * Draws the application icon once, in 64-unit coordinates, and feeds that one drawing to two
 * outputs. The raster form is scaled to any side. The SVG form is generated as text, then stripped
 * of font attributes and given a pixel width and height. DrawAppIcon fills a rounded slate square,
 * lights two opposite quarters, stripes them, and adds the cross lines, shadows and discs, in that
 * order.
 */
#include "app_icon.h"

#include "icon_drawing.h"

#include <QBuffer>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace extragen {
namespace {

using namespace tone;

const QColor kEdge(0x0A, 0x0B, 0x0C);

// A soft round shadow cast down-right of a disc.
void DiscShadow(QPainter& p, QPointF centre) {
  QRadialGradient shadow(centre, 17);
  shadow.setColorAt(0.7, QColor(0, 0, 0, 110));
  shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(shadow);
  p.drawEllipse(centre, 17, 17);
}

}  // namespace

void DrawAppIcon(QPainter& p) {
  Pen(p, kEdge, 1.5);
  p.setBrush(kSlate);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 7, 7);
  QPainterPath inside;
  inside.addRoundedRect(QRectF(3, 3, 58, 58), 6, 6);
  QPainterPath light;
  light.addRect(QRectF(3, 3, 29, 29));
  light.addRect(QRectF(32, 32, 29, 29));
  p.setPen(Qt::NoPen);
  p.setBrush(kIvory);
  // Intersecting with the inner rounded outline keeps the lit quarters inside the frame's rounded
  // corners.
  p.drawPath(light.intersected(inside));
  // Soft 45-degree stripes over the squares.
  QPainterPath lines;
  // Each line runs from (k, 0) to (k + 64, 64). k from -64 to 60 in steps of 4 gives 32 diagonals,
  // from one through the bottom-left corner to one starting at x = 60, so the whole square is
  // covered.
  for (int k = -64; k < 64; k += 4) {
    lines.moveTo(k, 0);
    lines.lineTo(k + 64, 64);
  }
  QPainterPathStroker stroker;
  stroker.setWidth(1.2);
  stroker.setCapStyle(Qt::RoundCap);
  p.setBrush(QColor(0, 0, 0, 18));
  // The stroker turns the lines into a filled outline, which can then be intersected with the
  // inner shape like the lit quarters.
  p.drawPath(stroker.createStroke(lines).intersected(inside));
  Pen(p, kEdge, 0.8);
  p.drawLine(QPointF(32, 3), QPointF(32, 61));
  p.drawLine(QPointF(3, 32), QPointF(61, 32));
  // Shadows down-right, then the discs lit from the upper left.
  p.setPen(Qt::NoPen);
  DiscShadow(p, {22, 22});
  DiscShadow(p, {45, 45});
  DrawDisc(p, {19.5, 19.5}, 14.5, kOrange, kOrangeLight, kOrangeDark);
  DrawDisc(p, {42.5, 42.5}, 14.5, kGreen, kGreenLight, kGreenDark);
}

QImage MakeAppIcon(int side) {
  return RenderIcon(side, side, [side](QPainter& p) {
    // Maps the 64 drawing units onto side pixels; side 32 gives a factor of 0.5.
    p.scale(side / 64.0, side / 64.0);
    DrawAppIcon(p);
  });
}

QByteArray MakeAppIconSvg() {
  QByteArray svg;
  QBuffer buffer(&svg);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(64, 64));
  generator.setViewBox(QRectF(0, 0, 64, 64));
  generator.setTitle("Кантари");
  {
    // The painter lives in its own scope, so it ends and the generator finishes writing into the
    // buffer before the text is read.
    QPainter p(&generator);
    p.setRenderHint(QPainter::Antialiasing);
    DrawAppIcon(p);
  }
  // The icon has no text, and its size is in pixels, not millimetres.
  QString text = QString::fromUtf8(svg);
  text.remove(QRegularExpression(R"(\s+font-(family|size|style|weight)="[^"]*")"));
  // Replaces whatever width and height attributes the generator wrote on the svg element with
  // plain 64 and 64.
  text.replace(QRegularExpression(R"(<svg width="[^"]*" height="[^"]*")"), R"(<svg width="64" height="64")");
  return text.toUtf8();
}

}  // namespace extragen
