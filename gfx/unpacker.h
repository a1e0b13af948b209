#pragma once

// Opening packed resources: a 4-byte little-endian unpacked length followed by
// the LZHUF stream. Each operation exists for a resource of the executable
// (by name) and for a container already in memory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The unpacked length stored in a container; 0 when it is shorter than 4 bytes.
std::int32_t StoredLength(std::span<const std::uint8_t> container);

// The most bytes an LZHUF stream of `streamBytes` bytes can decode to: every
// code takes at least one bit, a match of at most 60 bytes at least ten, and
// one byte of zero bits may follow the stream.
std::int64_t LongestUnpacked(std::size_t streamBytes);

// The length a container unpacks to: the stored length, cut to what its
// stream can hold (0 when it is not positive).
std::int32_t UnpackedLength(std::span<const std::uint8_t> container);

// Unpacks into dest, writing min(UnpackedLength, dest.size()) bytes; returns that count.
std::int32_t UnpackResource(std::span<const std::uint8_t> container, std::span<std::uint8_t> dest);
std::int32_t UnpackResource(const std::string& name, std::span<std::uint8_t> dest);

// Unpacks into a new buffer of exactly UnpackedLength bytes.
std::vector<std::uint8_t> UnpackResourceAlloc(std::span<const std::uint8_t> container);
std::vector<std::uint8_t> UnpackResourceAlloc(const std::string& name);

// Unpacks an interleaved picture (blue, green, red triples) into width × height
// 32-bit pixels, row order unchanged.
void UnpackRgbTo32(std::span<const std::uint8_t> container, std::uint32_t* dest, int width, int height);
void UnpackRgbTo32(const std::string& name, std::uint32_t* dest, int width, int height);

// Unpacks a planar picture (red, green, blue planes, rows top-down) into
// width × height 32-bit pixels with the bottom row first.
void UnpackPlanarTo32(std::span<const std::uint8_t> container, std::uint32_t* dest, int width, int height);
void UnpackPlanarTo32(const std::string& name, std::uint32_t* dest, int width, int height);

// The planar-to-pixel step alone: planes holds 3 × width × height bytes.
void PlanarTo32Flipped(std::span<const std::uint8_t> planes, std::uint32_t* dest, int width, int height);
