/*
 * Frames an LzhEncode stream behind a 4-byte little-endian unpacked length. Unpacking reads that
 * length back and has LzhDecode fill exactly that many bytes.
 */
#include "container.h"

#include <algorithm>
#include <stdexcept>

#include "lzh32.h"

std::vector<std::uint8_t> PackContainer(std::span<const std::uint8_t> data) {
  // The limit keeps the length positive when it is read back as a signed 32-bit value.
  if (data.size() > 0x7FFFFFFF) throw std::runtime_error("resource too large for the container");
  std::vector<std::uint8_t> stream = LzhEncode(data);
  std::vector<std::uint8_t> out(4 + stream.size());
  std::uint32_t length = static_cast<std::uint32_t>(data.size());
  // Least significant byte first: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(length >> (8 * i));
  std::copy(stream.begin(), stream.end(), out.begin() + 4);
  return out;
}

std::vector<std::uint8_t> UnpackContainer(std::span<const std::uint8_t> container) {
  if (container.size() < 4) return {};
  std::uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= std::uint32_t(container[i]) << (8 * i);
  std::int32_t length = static_cast<std::int32_t>(raw);
  // A zero length, or one with the top bit set, gives an empty result.
  if (length <= 0) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
  LzhDecode(container.subspan(4), out.data(), length);
  return out;
}
