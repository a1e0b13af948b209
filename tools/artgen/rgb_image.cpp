/*
 * Implements RgbImage over one byte vector of r, g, b triples, row after row with no padding, so
 * pixel (x, y) starts at byte 3 * (y * width + x). paste and crop copy a whole row with each
 * memcpy, and at and set do no bounds checks. ReduceBox turns a supersampled 32-bit drawing into
 * an RgbImage by averaging square blocks.
 */
#include "rgb_image.h"

#include <cassert>
#include <cstring>

namespace artgen {

RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width), height_(height), bytes_(size_t(width) * height * 3) {
  for (size_t i = 0; i < bytes_.size(); i += 3) {
    bytes_[i] = fill.r;
    bytes_[i + 1] = fill.g;
    bytes_[i + 2] = fill.b;
  }
}

Rgb RgbImage::at(int x, int y) const {
  // The offset is computed in size_t, so large pictures do not overflow int arithmetic.
  const uint8_t* p = &bytes_[(size_t(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

void RgbImage::set(int x, int y, Rgb c) {
  uint8_t* p = &bytes_[(size_t(y) * width_ + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

void RgbImage::paste(const RgbImage& src, int x, int y) {
  // The rectangle is checked only by assert, so callers must keep it inside the destination.
  assert(x >= 0 && y >= 0 && x + src.width_ <= width_ && y + src.height_ <= height_);
  for (int row = 0; row < src.height_; ++row) {
    std::memcpy(&bytes_[(size_t(y + row) * width_ + x) * 3],
                &src.bytes_[size_t(row) * src.width_ * 3], size_t(src.width_) * 3);
  }
}

RgbImage RgbImage::crop(int x, int y, int w, int h) const {
  assert(x >= 0 && y >= 0 && x + w <= width_ && y + h <= height_);
  RgbImage out(w, h);
  for (int row = 0; row < h; ++row) {
    std::memcpy(&out.bytes_[size_t(row) * w * 3],
                &bytes_[(size_t(y + row) * width_ + x) * 3], size_t(w) * 3);
  }
  return out;
}

RgbImage RgbImage::rotated180() const {
  RgbImage out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, height_ - 1 - y, at(x, y));
  return out;
}

RgbImage ReduceBox(const uint32_t* argb, int width, int height, int strideWords,
                   int factor) {
  assert(width % factor == 0 && height % factor == 0);
  const int ow = width / factor;
  const int oh = height / factor;
  const uint32_t area = uint32_t(factor) * factor;
  RgbImage out(ow, oh);
  for (int oy = 0; oy < oh; ++oy) {
    for (int ox = 0; ox < ow; ++ox) {
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = 0; sy < factor; ++sy) {
        // strideWords is the source row length in 32-bit words, which may be larger than width
        // when scan lines are padded.
        const uint32_t* row = argb + size_t(oy * factor + sy) * strideWords + ox * factor;
        for (int sx = 0; sx < factor; ++sx) {
          r += (row[sx] >> 16) & 0xFF;
          g += (row[sx] >> 8) & 0xFF;
          b += row[sx] & 0xFF;
        }
      }
      // Each channel sum over the factor * factor samples is divided with rounding. For factor 2
      // with red samples 10, 11, 11 and 11 (sum 43), the result is (43 + 2) / 4 = 11 rather than
      // the truncated 10.
      out.set(ox, oy, {uint8_t((r + area / 2) / area), uint8_t((g + area / 2) / area),
                       uint8_t((b + area / 2) / area)});
    }
  }
  return out;
}

}  // namespace artgen
