/*
 * Thin wrappers over QFile and QImage. Writing reports failure by throwing, while reading and PNG
 * saving report it through their return value, so callers choose how loudly each one fails.
 */
#include "file_io.h"

#include <QFile>
#include <QImage>
#include <stdexcept>

namespace artgen {

void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  // A short write counts as a failure, the same as a failed open. Truncate drops any longer
  // content left from an earlier file.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
          qint64(bytes.size()))
    throw std::runtime_error("cannot write " + path.toStdString());
}

bool ReadBytes(const QString& path, std::vector<uint8_t>& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = f.readAll();
  bytes.assign(data.begin(), data.end());
  return true;
}

bool SavePng(const RgbImage& image, const QString& path, int zoom) {
  QImage out(image.width() * zoom, image.height() * zoom, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Each output pixel repeats the source pixel at (x / zoom, y / zoom), so zoom 3 turns a 2 x
      // 2 picture into a 6 x 6 one made of 3 x 3 blocks.
      const Rgb c = image.at(x / zoom, y / zoom);
      line[x] = qRgb(c.r, c.g, c.b);
    }
  }
  return out.save(path, "PNG");
}

}  // namespace artgen
