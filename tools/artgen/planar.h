#pragma once
// The two raw picture layouts the game unpacks: planar (a plane of red, then
// green, then blue, each width x height bytes, rows top-down) and
// interleaved triples.

#include <cstdint>
#include <vector>

#include "rgb_image.h"

namespace artgen {

std::vector<uint8_t> ToPlanar(const RgbImage& image);
// Rebuilds a picture from planar bytes; empty when the size does not match.
RgbImage FromPlanar(const std::vector<uint8_t>& bytes, int width, int height);

}  // namespace artgen
