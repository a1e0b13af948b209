/*
 * Converts between the interleaved bytes of RgbImage and the planar layout. For n pixels, pixel
 * i's red goes to byte i, its green to byte n + i and its blue to byte 2n + i.
 */
#include "planar.h"

namespace artgen {

std::vector<uint8_t> ToPlanar(const RgbImage& image) {
  const size_t n = size_t(image.width()) * image.height();
  std::vector<uint8_t> out(n * 3);
  const std::vector<uint8_t>& src = image.bytes();
  for (size_t i = 0; i < n; ++i) {
    out[i] = src[i * 3];
    out[n + i] = src[i * 3 + 1];
    out[2 * n + i] = src[i * 3 + 2];
  }
  return out;
}

RgbImage FromPlanar(const std::vector<uint8_t>& bytes, int width, int height) {
  const size_t n = size_t(width) * height;
  // Any byte count other than exactly 3 * width * height is rejected, and so is a non-positive
  // size; for example a 2 x 2 picture needs exactly 12 bytes. Rejection returns a default,
  // zero-sized picture.
  if (width <= 0 || height <= 0 || bytes.size() != n * 3) return {};
  RgbImage out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      out.set(x, y, {bytes[i], bytes[n + i], bytes[2 * n + i]});
    }
  return out;
}

}  // namespace artgen
