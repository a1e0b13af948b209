// Renders a style's frames and lays them out as a sheet.

#include "board_paint.h"
#include "disc_style.h"
#include "supersample.h"

namespace artgen {

namespace {

template <typename Paint>
RgbImage RenderFrame(Square square, Paint paint) {
  Canvas canvas(kFullCell, kFullCell);
  QPainter& p = canvas.painter();
  PaintSquare(p, square);
  p.save();
  paint(p);
  p.restore();
  PaintGridEdge(p, square);
  return canvas.finish();
}

RestFrames RenderRest(const DiscStyle& style) {
  RestFrames rest;
  for (Square sq : {Square::Light, Square::Dark}) {
    rest.frame[int(Content::Empty)][int(sq)] = RenderFrame(sq, [](QPainter&) {});
    for (Content disc : {Content::LightDisc, Content::DarkDisc})
      rest.frame[int(disc)][int(sq)] =
          RenderFrame(sq, [&](QPainter& p) { style.paintRest(p, disc, sq); });
  }
  return rest;
}

}  // namespace

RgbImage RenderSheet(const DiscStyle& style) {
  const int columns = style.columns();
  const RestFrames rest = RenderRest(style);
  return AssembleSheet(kFullCell, columns, rest, [&](int row, int column) {
    const SheetRow plan = SheetRowPlan(row);
    const double t = double(column) / (columns - 1);
    return RenderFrame(plan.square, [&](QPainter& p) {
      if (plan.placing())
        style.paintPlace(p, plan.to, plan.square, t);
      else
        style.paintTurn(p, plan.from, plan.to, plan.square, t);
    });
  });
}

}  // namespace artgen
