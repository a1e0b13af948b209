#pragma once
// Small file helpers of the generator.

#include <QString>
#include <cstdint>
#include <vector>

#include "rgb_image.h"

namespace artgen {

// Writes `bytes` to `path`; throws std::runtime_error on failure.
void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes);
// Reads the whole file; false when it cannot be read.
bool ReadBytes(const QString& path, std::vector<uint8_t>& bytes);
// Saves a picture as PNG, enlarged `zoom` times with square pixels.
bool SavePng(const RgbImage& image, const QString& path, int zoom = 1);

}  // namespace artgen
