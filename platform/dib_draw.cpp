#include "dib_draw.h"

#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

void DrawDibDraw(QPainter& painter, int dx, int dy, const void* bits, int width, int height,
                 int sx, int sy, int w, int h) {
  if (bits == nullptr || w <= 0 || h <= 0) return;
  if (sx < 0 || sy < 0 || sx + w > width || sy + h > height) return;
  // The screen's scale reaches the painter as its device transform.
  const QTransform& toDevice = painter.deviceTransform();
  const bool fractional = std::fmod(toDevice.m11(), 1.0) != 0 || std::fmod(toDevice.m22(), 1.0) != 0;
  // Filtering at a fractional ratio reads a pixel beyond the rectangle: take
  // it from the surface, so a repainted part joins its neighbours seamlessly.
  const QRect area =
      (fractional ? QRect(sx - 1, sy - 1, w + 2, h + 2) : QRect(sx, sy, w, h)).intersected(QRect(0, 0, width, height));
  // The rows turned top-down with the fourth byte set: the window system may
  // read that byte as opacity (a Wayland compositor does), the surface
  // leaves it 0. Kept between calls so a frame costs no allocation.
  thread_local std::vector<std::uint32_t> band;
  band.resize(std::size_t(area.width()) * area.height());
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int row = 0; row < area.height(); ++row) {
    const std::uint32_t* from = pixels + qsizetype(height - 1 - (area.top() + row)) * width + area.left();
    std::uint32_t* to = band.data() + qsizetype(row) * area.width();
    for (int i = 0; i < area.width(); ++i) to[i] = from[i] | 0xFF000000u;
  }
  const QImage image(reinterpret_cast<const uchar*>(band.data()), area.width(), area.height(),
                     qsizetype(area.width()) * 4, QImage::Format_RGB32);
  painter.save();
  // At integer ratios every surface pixel becomes a whole square of screen
  // pixels; at fractional ones nearest-neighbour would double every second
  // or third row and column, so the picture is filtered instead.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, fractional);
  if (fractional) painter.setClipRect(QRect(dx, dy, w, h), Qt::IntersectClip);
  painter.drawImage(QPoint(dx - (sx - area.left()), dy - (sy - area.top())), image);
  painter.restore();
}
