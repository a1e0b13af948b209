#pragma once

// Helpers for the packed-resource tests: containers built in memory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lzh32.h"

// A container as the packer writes it: little-endian length, then the stream.
inline std::vector<std::uint8_t> MakeContainer(std::span<const std::uint8_t> data, std::int32_t storedLength) {
  std::vector<std::uint8_t> out(4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(storedLength) >> (8 * i));
  std::vector<std::uint8_t> stream = LzhEncode(data);
  out.resize(4 + stream.size());
  std::copy(stream.begin(), stream.end(), out.begin() + 4);
  return out;
}

inline std::vector<std::uint8_t> MakeContainer(std::span<const std::uint8_t> data) {
  return MakeContainer(data, static_cast<std::int32_t>(data.size()));
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
