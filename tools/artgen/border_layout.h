#pragma once
// How the four border strips of each board size sit in the two strip
// pictures, and how the game puts them back around the board. A whole frame
// ring (board size n, cell c) is a square of n*c + 40 pixels whose 20-pixel
// edge holds the border; the board fills the rest.

#include "rgb_image.h"

namespace artgen {

constexpr int kBorder = 20;
constexpr int kStripHWidth = 530, kStripHHeight = 80;
constexpr int kStripVWidth = 80, kStripVHeight = 490;

struct BoardGeometry {
  int n;     // cells per side
  int cell;  // cell size in pixels
  int side() const { return n * cell + 2 * kBorder; }
};

constexpr BoardGeometry kSmallBoard{8, 61};
constexpr BoardGeometry kLargeBoard{10, 49};

// Centre, in ring pixels, of column or row i (0 = A or the top row).
double LabelCentre(const BoardGeometry& g, int i);

// Cuts the strips of both rings into the two strip pictures.
void CutStrips(const RgbImage& small, const RgbImage& large, RgbImage& stripH,
               RgbImage& stripV);

// Puts the strips of one board size back as the game does: a ring picture
// whose board area is left black.
RgbImage ComposeRing(const BoardGeometry& g, const RgbImage& stripH,
                     const RgbImage& stripV);

}  // namespace artgen
