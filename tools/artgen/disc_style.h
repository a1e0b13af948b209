#pragma once
// A disc style draws the disc at rest and the in-between frames of its two
// animations (a disc turning over, a disc being placed). The square is
// already painted when a style draws, and the grid edge goes on top after.

#include <QPainter>
#include <cmath>
#include <memory>

#include "sheet_layout.h"

namespace artgen {

// Where a disc at rest casts its shadow, down and to the right of it.
inline const QPointF kRestShadow(2.0, 2.6);

// The point at distance r from c in the direction of angle a.
inline QPointF Polar(QPointF c, double r, double a) {
  return c + QPointF(std::cos(a), std::sin(a)) * r;
}

class DiscStyle {
 public:
  virtual ~DiscStyle() = default;
  // Frames per animation row.
  virtual int columns() const = 0;
  virtual void paintRest(QPainter& p, Content disc, Square square) const = 0;
  // t runs from 0 (the old disc at rest) to 1 (the new disc at rest).
  virtual void paintTurn(QPainter& p, Content from, Content to, Square square,
                         double t) const = 0;
  virtual void paintPlace(QPainter& p, Content disc, Square square, double t) const = 0;
  // Whether the frames are spaced by how much they change rather than
  // evenly in t (for motion whose pace varies a lot along t).
  virtual bool evenPace() const { return false; }
};

std::unique_ptr<DiscStyle> MakeFlameStyle();
std::unique_ptr<DiscStyle> MakeClassicStyle();
std::unique_ptr<DiscStyle> MakeAncientStyle();

// The whole frame sheet of a style at the full cell size.
RgbImage RenderSheet(const DiscStyle& style);

}  // namespace artgen
