/*
 * Unpacks containers, a length word then an LZHUF stream, into caller buffers or new vectors, and
 * converts unpacked pictures to 32-bit pixels. UnpackedLength caps the stored length by what the
 * stream could yield before anything is allocated or written, and the named overloads only fetch
 * the container with ReadResource. Picture paths unpack through UnpackExactly, then convert.
 */
#include "unpacker.h"

#include <algorithm>

#include "lzh32.h"
#include "resource_stream.h"

namespace {

// Zero for a non-positive side, so callers stop early; the product is taken in size_t.
std::size_t PixelCount(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The picture's bytes, zero-filled where the stream is shorter than expected.
std::vector<std::uint8_t> UnpackExactly(std::span<const std::uint8_t> container, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  UnpackResource(container, bytes);
  return bytes;
}

}  // namespace

std::int32_t StoredLength(std::span<const std::uint8_t> container) {
  if (container.size() < 4) return 0;
  std::uint32_t raw = 0;
  // Little-endian: bytes 10 27 00 00 give 10000; a set top bit turns the value negative, which
  // UnpackedLength treats as 0.
  for (int i = 0; i < 4; ++i) raw |= std::uint32_t(container[i]) << (8 * i);
  return static_cast<std::int32_t>(raw);
}

std::int64_t LongestUnpacked(std::size_t streamBytes) {
  // F / 10 = 6 bytes per bit; e.g. 100 stream bytes allow 6 × 8 × 101 = 4848.
  constexpr std::int64_t BytesPerBit = lzh::F / 10;
  return BytesPerBit * 8 * (static_cast<std::int64_t>(streamBytes) + 1);
}

std::int32_t UnpackedLength(std::span<const std::uint8_t> container) {
  const std::int32_t stored = StoredLength(container);
  if (stored <= 0) return 0;
  // stored > 0 implies at least four bytes, so the subtraction cannot wrap.
  return static_cast<std::int32_t>(std::min<std::int64_t>(stored, LongestUnpacked(container.size() - 4)));
}

std::int32_t UnpackResource(std::span<const std::uint8_t> container, std::span<std::uint8_t> dest) {
  std::int32_t length = UnpackedLength(container);
  if (length <= 0) return 0;
  if (static_cast<std::size_t>(length) > dest.size()) length = static_cast<std::int32_t>(dest.size());
  // The stream starts after the length word.
  LzhDecode(container.subspan(4), dest.data(), length);
  return length;
}

std::int32_t UnpackResource(const std::string& name, std::span<std::uint8_t> dest) {
  return UnpackResource(ReadResource(name), dest);
}

std::vector<std::uint8_t> UnpackResourceAlloc(std::span<const std::uint8_t> container) {
  const std::int32_t length = UnpackedLength(container);
  if (length <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // The buffer's size equals UnpackedLength, so every byte of it is written.
  UnpackResource(container, bytes);
  return bytes;
}

std::vector<std::uint8_t> UnpackResourceAlloc(const std::string& name) {
  return UnpackResourceAlloc(ReadResource(name));
}

void UnpackRgbTo32(std::span<const std::uint8_t> container, std::uint32_t* dest, int width, int height) {
  std::size_t n = PixelCount(width, height);
  if (n == 0) return;
  std::vector<std::uint8_t> rgb = UnpackExactly(container, 3 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* t = &rgb[3 * i];
    // The first byte of each triple becomes the low byte.
    dest[i] = std::uint32_t(t[0]) | (std::uint32_t(t[1]) << 8) | (std::uint32_t(t[2]) << 16);
  }
}

void UnpackRgbTo32(const std::string& name, std::uint32_t* dest, int width, int height) {
  UnpackRgbTo32(ReadResource(name), dest, width, height);
}

void PlanarTo32Flipped(std::span<const std::uint8_t> planes, std::uint32_t* dest, int width, int height) {
  std::size_t n = PixelCount(width, height);
  // Too few plane bytes: nothing is written.
  if (n == 0 || planes.size() < 3 * n) return;
  const std::uint8_t* red = planes.data();
  const std::uint8_t* green = red + n;
  const std::uint8_t* blue = green + n;
  for (int y = 0; y < height; ++y) {
    std::size_t from = static_cast<std::size_t>(y) * width;
    // Source row y lands in memory row height - 1 - y: with height 3, row 0 goes to row 2.
    std::uint32_t* row = dest + static_cast<std::size_t>(height - 1 - y) * width;
    for (int x = 0; x < width; ++x)
      row[x] = std::uint32_t(blue[from + x]) | (std::uint32_t(green[from + x]) << 8) |
               (std::uint32_t(red[from + x]) << 16);
  }
}

void UnpackPlanarTo32(std::span<const std::uint8_t> container, std::uint32_t* dest, int width, int height) {
  std::size_t n = PixelCount(width, height);
  if (n == 0) return;
  PlanarTo32Flipped(UnpackExactly(container, 3 * n), dest, width, height);
}

void UnpackPlanarTo32(const std::string& name, std::uint32_t* dest, int width, int height) {
  UnpackPlanarTo32(ReadResource(name), dest, width, height);
}
