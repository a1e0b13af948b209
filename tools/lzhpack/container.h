#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The packed-resource container: the unpacked length as a 32-bit little-endian
// integer, then the LZHUF stream up to the end.
std::vector<std::uint8_t> PackContainer(std::span<const std::uint8_t> data);

// Decodes a container; an empty result for a container shorter than 4 bytes.
std::vector<std::uint8_t> UnpackContainer(std::span<const std::uint8_t> container);
