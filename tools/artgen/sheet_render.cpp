// Renders a style's frames and lays them out as a sheet.

#include "board_paint.h"
#include "disc_style.h"
#include "supersample.h"

#include <cstdlib>
#include <vector>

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

RgbImage RenderAt(const DiscStyle& style, const SheetRow& plan, double t) {
  return RenderFrame(plan.square, [&](QPainter& p) {
    if (plan.placing())
      style.paintPlace(p, plan.to, plan.square, t);
    else
      style.paintTurn(p, plan.from, plan.to, plan.square, t);
  });
}

double MeanDifference(const RgbImage& a, const RgbImage& b) {
  const std::vector<uint8_t>& x = a.bytes();
  const std::vector<uint8_t>& y = b.bytes();
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) sum += std::abs(int(x[i]) - int(y[i]));
  return sum / double(x.size());
}

// The times of the frames of an animation row, spaced so that every step
// shows about the same amount of change: the animation is sampled finely,
// and the frames are put at equal steps of the change summed along it.
std::vector<double> EvenPace(const DiscStyle& style, const SheetRow& plan, int columns) {
  const int fine = 4 * (columns - 1);
  std::vector<double> along(size_t(fine) + 1, 0.0);
  RgbImage before = RenderAt(style, plan, 0.0);
  for (int k = 1; k <= fine; ++k) {
    const RgbImage now = RenderAt(style, plan, double(k) / fine);
    along[size_t(k)] = along[size_t(k) - 1] + MeanDifference(before, now);
    before = now;
  }
  std::vector<double> times(size_t(columns), 1.0);
  times[0] = 0.0;
  int k = 0;
  for (int c = 1; c < columns - 1; ++c) {
    const double goal = along.back() * c / (columns - 1);
    while (k < fine && along[size_t(k) + 1] < goal) ++k;
    const double step = along[size_t(k) + 1] - along[size_t(k)];
    const double f = step > 0 ? (goal - along[size_t(k)]) / step : 0.0;
    // Half way between the even pace and equal steps in t: the change is
    // spread without putting fire into every frame (which would make the
    // sheet slower to unpack).
    times[size_t(c)] = 0.7 * (k + f) / fine + 0.3 * double(c) / (columns - 1);
  }
  return times;
}

}  // namespace

RgbImage RenderSheet(const DiscStyle& style) {
  const int columns = style.columns();
  const RestFrames rest = RenderRest(style);
  // The rows on dark squares move as those on light squares do.
  std::vector<std::vector<double>> times(kSheetRows);
  for (int row = 0; row < kSheetRows; row += 2) {
    if (style.evenPace()) {
      times[size_t(row)] = EvenPace(style, SheetRowPlan(row), columns);
    } else {
      for (int c = 0; c < columns; ++c) times[size_t(row)].push_back(double(c) / (columns - 1));
    }
    times[size_t(row) + 1] = times[size_t(row)];
  }
  return AssembleSheet(kFullCell, columns, rest, [&](int row, int column) {
    return RenderAt(style, SheetRowPlan(row), times[size_t(row)][size_t(column)]);
  });
}

}  // namespace artgen
