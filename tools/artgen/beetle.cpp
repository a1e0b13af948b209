#include "beetle.h"

#include <QRadialGradient>
#include <cmath>

namespace artgen {

void PaintBeetle(QPainter& p, QPointF at, double heading, double length, double stride,
                 const DiscPalette& pal) {
  if (length <= 0.2) return;
  constexpr double kDeg = 180.0 / 3.14159265358979323846;
  p.save();
  p.translate(at);
  p.rotate(heading * kDeg);
  p.scale(length / 10.0, length / 10.0);  // draw in a 10-unit body frame, head to +x

  const QColor ink = Mix(pal.rimShadow, Qt::black, 0.7);
  // Shadow under the body.
  p.setPen(Qt::NoPen);
  p.setBrush(WithAlpha(Qt::black, 0.35));
  p.drawEllipse(QPointF(0.6, 0.9), 5.0, 3.6);

  // Six legs, alternating tripods.
  p.setPen(QPen(ink, 0.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const double x = 2.2 - 2.3 * i;
    for (int side : {-1, 1}) {
      const double swing = std::sin(stride + (i + (side > 0 ? 1 : 0)) * 3.14159) * 1.1;
      const QPointF hip(x, side * 1.8);
      const QPointF knee(x + 0.6 * (1 - i) + swing, side * 4.2);
      const QPointF foot(x + 1.3 * (1 - i) + swing * 1.4, side * 5.6);
      p.drawPolyline(QVector<QPointF>{hip, knee, foot});
    }
  }
  // Antennae.
  p.setPen(QPen(ink, 0.55, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.6, -0.5), QPointF(7.3, -1.9));
  p.drawLine(QPointF(5.6, 0.5), QPointF(7.3, 1.9));

  // A dark outline round head and shell, so a beetle reads on a disc of
  // its own colour.
  const QColor outline(24, 16, 8, 235);
  p.setPen(QPen(outline, 1.5));
  p.setBrush(outline);
  p.drawEllipse(QPointF(4.9, 0), 1.5, 1.4);
  p.drawEllipse(QPointF(-0.3, 0), 4.6, 3.4);

  // Head and shell.
  p.setPen(QPen(ink, 0.6));
  p.setBrush(Mix(pal.rimShadow, Qt::black, 0.25));
  p.drawEllipse(QPointF(4.9, 0), 1.5, 1.4);
  QRadialGradient shell(QPointF(0, 0), 4.6, QPointF(-1.4, -1.6));
  shell.setColorAt(0.0, pal.highlight);
  shell.setColorAt(0.4, Mix(pal.body, pal.highlight, 0.25));
  shell.setColorAt(1.0, Mix(pal.body, pal.rimShadow, 0.6));
  p.setBrush(shell);
  p.drawEllipse(QPointF(-0.3, 0), 4.6, 3.4);
  // The line between the wing cases and a tiny highlight.
  p.setPen(QPen(WithAlpha(ink, 0.8), 0.45));
  p.drawLine(QPointF(3.3, 0), QPointF(-4.6, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(WithAlpha(Qt::white, 0.85));
  p.drawEllipse(QPointF(-0.8, -1.7), 0.9, 0.55);
  p.restore();
}

}  // namespace artgen
