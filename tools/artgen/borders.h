#pragma once
// The wooden frame around the board, cut into the two border strip pictures.

#include "rgb_image.h"

namespace artgen {

// Renders the frame for both board sizes and returns the two strip
// pictures (530 x 80 and 80 x 490).
void RenderBorders(RgbImage& stripH, RgbImage& stripV);

}  // namespace artgen
