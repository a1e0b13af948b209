#pragma once
// A plain 8-bit RGB picture, rows top-down, and the few whole-picture
// operations the generator needs (copy a rectangle, compare, reduce).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb c);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Copies `src` with its top-left corner at (x, y); the rectangle must fit.
  void paste(const RgbImage& src, int x, int y);
  // The w x h rectangle at (x, y); the rectangle must fit.
  RgbImage crop(int x, int y, int w, int h) const;
  // Rotated by 180 degrees.
  RgbImage rotated180() const;

  bool operator==(const RgbImage&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bytes_;  // r, g, b per pixel
};

// Box-filter reduction of a 32-bit 0xAARRGGBB picture (alpha ignored) by an
// integer factor in both directions; sizes must be multiples of the factor.
RgbImage ReduceBox(const uint32_t* argb, int width, int height, int strideWords,
                   int factor);

}  // namespace artgen
