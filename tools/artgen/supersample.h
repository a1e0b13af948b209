#pragma once
// Drawing at four times the output size and reducing with a box filter:
// every picture of the board is made this way, so edges come out smooth.

#include <QImage>
#include <QPainter>
#include <memory>

#include "rgb_image.h"

namespace artgen {

constexpr int kSupersample = 4;

class Canvas {
 public:
  // A canvas of `width` x `height` output pixels, painted in output-pixel
  // units with anti-aliasing on.
  Canvas(int width, int height);
  ~Canvas();

  QPainter& painter() { return *painter_; }
  // The 4x picture itself (valid only between painter sessions).
  QImage& image() { return image_; }
  // Ends painting and returns the reduced picture.
  RgbImage finish();

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace artgen
