/*
 * Lays out and checks animation frame sheets made of kSheetRows rows of cell-sized frames. Each
 * pair of rows alternates a light and a dark square. AssembleSheet fills each row with the rest
 * frame of its starting content, renderer frames in between, and the rest frame of its end
 * content. VerifySheet reads the same layout back: it finds each end frame in the rest columns of
 * rows 4 to 7, and it demands a dark grid edge and a visible change between neighbouring frames.
 */
#include "sheet_layout.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace artgen {

SheetRow SheetRowPlan(int row) {
  // Even rows use the light square and odd rows the dark one. Rows 0-1 turn a light disc into a
  // dark one, rows 2-3 turn dark into light, rows 4-5 place a dark disc on an empty square, and
  // rows 6 and above place a light disc.
  const Square sq = (row % 2 == 0) ? Square::Light : Square::Dark;
  switch (row / 2) {
    case 0: return {Content::LightDisc, Content::DarkDisc, sq};
    case 1: return {Content::DarkDisc, Content::LightDisc, sq};
    case 2: return {Content::Empty, Content::DarkDisc, sq};
    default: return {Content::Empty, Content::LightDisc, sq};
  }
}

RgbImage AssembleSheet(int cell, int columns, const RestFrames& rest,
                       const FrameRenderer& render) {
  RgbImage sheet(cell * columns, cell * kSheetRows);
  for (int row = 0; row < kSheetRows; ++row) {
    const SheetRow plan = SheetRowPlan(row);
    for (int col = 0; col < columns; ++col) {
      // The first and last columns come from the rest frames, not the renderer, so every row
      // starts and ends on exactly the picture of its content at rest.
      const RgbImage frame = col == 0             ? rest.of(plan.from, plan.square)
                             : col == columns - 1 ? rest.of(plan.to, plan.square)
                                                  : render(row, col);
      assert(frame.width() == cell && frame.height() == cell);
      sheet.paste(frame, col * cell, row * cell);
    }
  }
  return sheet;
}

RgbImage SheetFrame(const RgbImage& sheet, int cell, int row, int column) {
  return sheet.crop(column * cell, row * cell, cell, cell);
}

namespace {

bool HasGridEdge(const RgbImage& frame) {
  // Only row 0 and column 0 are checked, using the width as the length of both, so frames are
  // taken to be square. Every channel of every checked pixel must be below 40.
  auto dark = [](Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; };
  for (int i = 0; i < frame.width(); ++i)
    if (!dark(frame.at(i, 0)) || !dark(frame.at(0, i))) return false;
  return true;
}

// Where the frame at rest showing `c` on `sq` lives in the sheet.
void RestPlace(Content c, Square sq, int columns, int& row, int& col) {
  // The empty and dark-disc rest frames come from rows 4-5 (first and last column), and the
  // light-disc rest frame from the last column of rows 6-7. base selects the row of the light or
  // dark square.
  const int base = sq == Square::Light ? 0 : 1;
  switch (c) {
    case Content::Empty: row = 4 + base, col = 0; break;
    case Content::DarkDisc: row = 4 + base, col = columns - 1; break;
    case Content::LightDisc: row = 6 + base, col = columns - 1; break;
  }
}

}  // namespace

int VisiblyChangedPixels(const RgbImage& a, const RgbImage& b) {
  assert(a.width() == b.width() && a.height() == b.height());
  int changed = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Rgb p = a.at(x, y), q = b.at(x, y);
      // A pixel counts once if any of its channels differs by at least kVisibleStep.
      if (std::abs(p.r - q.r) >= kVisibleStep || std::abs(p.g - q.g) >= kVisibleStep ||
          std::abs(p.b - q.b) >= kVisibleStep)
        ++changed;
    }
  return changed;
}

bool VerifySheet(const RgbImage& sheet, int cell, int columns, std::string& error,
                 int minChanged) {
  if (sheet.width() != cell * columns || sheet.height() != cell * kSheetRows) {
    error = "sheet size";
    return false;
  }
  for (int row = 0; row < kSheetRows; ++row) {
    const SheetRow plan = SheetRowPlan(row);
    int rr = 0, rc = 0;
    RestPlace(plan.from, plan.square, columns, rr, rc);
    // For example, row 0 (light disc to dark disc on the light square) must start with row 6's
    // last frame and end with row 4's last frame. This ties the turning rows to the frames of the
    // placing rows.
    if (SheetFrame(sheet, cell, row, 0) != SheetFrame(sheet, cell, rr, rc)) {
      error = "row " + std::to_string(row) + ": first frame is not the rest frame";
      return false;
    }
    RestPlace(plan.to, plan.square, columns, rr, rc);
    if (SheetFrame(sheet, cell, row, columns - 1) != SheetFrame(sheet, cell, rr, rc)) {
      error = "row " + std::to_string(row) + ": last frame is not the rest frame";
      return false;
    }
    for (int col = 0; col < columns; ++col) {
      const RgbImage frame = SheetFrame(sheet, cell, row, col);
      if (!HasGridEdge(frame)) {
        error = "row " + std::to_string(row) + " column " + std::to_string(col) +
                ": no grid edge";
        return false;
      }
      // Every step must change at least minChanged pixels from the frame before it, including the
      // step into the final rest frame.
      if (col > 0 && VisiblyChangedPixels(frame, SheetFrame(sheet, cell, row, col - 1)) <
                         minChanged) {
        error = "row " + std::to_string(row) + " column " + std::to_string(col) +
                ": hardly differs from the frame before";
        return false;
      }
    }
  }
  return true;
}

// Smoothstep: the curve starts at 0 and ends at 1 with zero slope at both ends. For example, t =
// 0.25 gives 0.0625 * 2.5 = 0.15625.
double EaseInOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

double Phase(double t, double a, double b) {
  // Maps t from the window [a, b] onto [0, 1] with clamping, so a sub-motion can run in one part
  // of the whole animation. For example, Phase(0.5, 0.25, 0.75) is 0.5, and any t past 0.75 gives
  // 1.
  return std::clamp((t - a) / (b - a), 0.0, 1.0);
}

}  // namespace artgen
