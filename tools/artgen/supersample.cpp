/*
 * Makes a picture four times the output size in each direction, with a painter scaled so that
 * callers draw in output pixels. finish ends painting, then box-reduces the large picture to
 * output size.
 */
#include "supersample.h"

namespace artgen {

Canvas::Canvas(int width, int height)
    : image_(width * kSupersample, height * kSupersample, QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::black);
  painter_ = std::make_unique<QPainter>(&image_);
  painter_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
  painter_->scale(kSupersample, kSupersample);
}

Canvas::~Canvas() = default;

RgbImage Canvas::finish() {
  // The painter must end before the pixel bits are read. The stride is bytesPerLine / 4 because
  // each ARGB32 pixel is one 32-bit word.
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  return ReduceBox(reinterpret_cast<const uint32_t*>(image_.constBits()), image_.width(),
                   image_.height(), int(image_.bytesPerLine() / 4), kSupersample);
}

}  // namespace artgen
