#pragma once
// What every frame of every disc style shares: the squares, the grid edge,
// the disc colours, the disc's shadow and its plain lit body. All drawing is
// in output pixels of one 61-pixel frame; light falls from the upper left.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <functional>

#include "sheet_layout.h"

namespace artgen {

// Centre and radius of a disc at rest (about 80 % of the cell).
inline const QPointF kDiscCentre{31.0, 31.0};
constexpr double kDiscRadius = 24.4;

struct DiscPalette {
  QColor body;
  QColor highlight;
  QColor rimShadow;
};

DiscPalette PaletteOf(Content disc);
// Mix of two colours, f = 0 gives a, 1 gives b.
QColor Mix(const QColor& a, const QColor& b, double f);
QColor WithAlpha(QColor c, double alpha);

// Fills the frame with the striped square.
void PaintSquare(QPainter& p, Square square);
// The 1-pixel dark edge along the top and left of the frame (and on a light
// square along its right and bottom too) and the square's bevel, made so
// that the edges stay one even dark line when the sheet is reduced for the
// 10 x 10 board.
void PaintGridEdge(QPainter& p, Square square);

// A soft round shadow of a disc of `radius` centred at `centre`; `blur` in
// pixels widens its soft edge, `opacity` scales its darkness.
void PaintDiscShadow(QPainter& p, QPointF centre, double radius, double blur,
                     double opacity, Square square);
// The disc's visible thickness (the side showing down-right of the face).
void PaintDiscEdge(QPainter& p, QPointF centre, double radius, const DiscPalette& pal);
// The top face with its bevelled rim and lit dome.
void PaintDiscFace(QPainter& p, QPointF centre, double radius, const DiscPalette& pal);

// Draws `draw` into a layer of its own and lays that over the frame with
// `opacity`, so overlapping parts of one object do not show through each
// other.
void PaintFaded(QPainter& p, double opacity, const std::function<void(QPainter&)>& draw);

// Deterministic pseudo-random numbers for flicker and scatter.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t next();
  // Uniform in [a, b).
  double uniform(double a, double b);

 private:
  uint32_t state_;
};

}  // namespace artgen
