#include "dib_draw.h"

#include <QImage>

void DrawDibDraw(QPainter& painter, int dx, int dy, const void* bits, int width, int height,
                 int sx, int sy, int w, int h) {
  if (bits == nullptr || w <= 0 || h <= 0) return;
  // A view of the rows sy .. sy + h - 1 (top-down): memory rows
  // height - sy - h .. height - sy - 1, drawn upside down.
  const int firstMemoryRow = height - sy - h;
  if (firstMemoryRow < 0 || sx < 0 || sx + w > width) return;
  const auto* base = static_cast<const uchar*>(bits) + qsizetype(firstMemoryRow) * width * 4;
  const QImage band(base, width, h, qsizetype(width) * 4, QImage::Format_RGB32);
  painter.save();
  painter.translate(dx, dy + h);
  painter.scale(1, -1);
  painter.drawImage(QPoint(0, 0), band, QRect(sx, 0, w, h));
  painter.restore();
}
