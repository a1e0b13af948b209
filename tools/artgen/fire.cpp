#include "fire.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "board_paint.h"

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

QPainterPath TonguePath(QPointF base, double height, double width, double sway) {
  const QPointF tip = base + QPointF(sway, -height);
  const double w = width / 2;
  QPainterPath path(tip);
  path.cubicTo(tip + QPointF(w * 0.2 - sway * 0.3, height * 0.35),
               base + QPointF(w * 1.1, -height * 0.35), base + QPointF(w, 0));
  path.cubicTo(base + QPointF(w * 0.9, w * 0.9), base + QPointF(-w * 0.9, w * 0.9),
               base + QPointF(-w, 0));
  path.cubicTo(base + QPointF(-w * 1.1, -height * 0.4),
               tip + QPointF(-w * 0.35 - sway * 0.3, height * 0.45), tip);
  return path;
}

}  // namespace

void PaintFlameTongue(QPainter& p, QPointF base, double height, double width, double sway,
                      double heat) {
  if (height <= 0.3 || width <= 0.2) return;
  p.setPen(Qt::NoPen);
  const QColor red = Mix(QColor(200, 40, 10), QColor(235, 90, 20), heat);
  const QColor orange = Mix(QColor(245, 120, 20), QColor(255, 170, 40), heat);
  const QColor yellow = Mix(QColor(255, 215, 80), QColor(255, 248, 200), heat);
  p.setBrush(WithAlpha(red, 0.85));
  p.drawPath(TonguePath(base, height, width, sway));
  p.setBrush(WithAlpha(orange, 0.92));
  p.drawPath(TonguePath(base + QPointF(0, width * 0.08), height * 0.74, width * 0.7,
                        sway * 0.8));
  p.setBrush(yellow);
  p.drawPath(TonguePath(base + QPointF(0, width * 0.14), height * 0.45, width * 0.42,
                        sway * 0.55));
}

void PaintGlow(QPainter& p, QPointF centre, double radius, double strength) {
  if (radius <= 0 || strength <= 0) return;
  QRadialGradient g(centre, radius);
  g.setColorAt(0.0, WithAlpha(QColor(255, 190, 80), 0.55 * strength));
  g.setColorAt(0.5, WithAlpha(QColor(255, 120, 30), 0.25 * strength));
  g.setColorAt(1.0, WithAlpha(QColor(255, 90, 20), 0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void PaintEmber(QPainter& p, QPointF centre, double radius, double glow) {
  if (glow <= 0) return;
  PaintGlow(p, centre, radius * 3.0, glow * 0.6);
  p.setPen(Qt::NoPen);
  p.setBrush(WithAlpha(Mix(QColor(230, 70, 10), QColor(255, 230, 140), glow), glow));
  p.drawEllipse(centre, radius, radius);
}

void PaintSmoke(QPainter& p, QPointF centre, double radius, double density) {
  if (density <= 0 || radius <= 0) return;
  QRadialGradient g(centre, radius);
  g.setColorAt(0.0, WithAlpha(QColor(90, 86, 82), 0.45 * density));
  g.setColorAt(1.0, WithAlpha(QColor(90, 86, 82), 0.0));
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
