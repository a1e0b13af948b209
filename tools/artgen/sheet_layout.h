#pragma once
// Layout of a disc frame sheet: 8 rows of animations, `columns` frames of
// `cell` x `cell` pixels each. Column 0 shows the state before, the last
// column the state after, and both equal the board's frames at rest.

#include <functional>
#include <string>

#include "rgb_image.h"

namespace artgen {

enum class Content { Empty = 0, LightDisc = 1, DarkDisc = 2 };
enum class Square { Light = 0, Dark = 1 };

constexpr int kSheetRows = 8;
constexpr int kFullCell = 61;

// What one sheet row animates.
struct SheetRow {
  Content from;
  Content to;
  Square square;
  bool placing() const { return from == Content::Empty; }
};

SheetRow SheetRowPlan(int row);

// The six frames at rest, indexed [content][square].
struct RestFrames {
  RgbImage frame[3][2];
  const RgbImage& of(Content c, Square s) const { return frame[int(c)][int(s)]; }
};

// Renders the in-between frame `column` (1 .. columns - 2) of `row`.
using FrameRenderer = std::function<RgbImage(int row, int column)>;

// Builds the sheet: the first and last column of every row are copies of the
// matching rest frames, the others come from `render`.
RgbImage AssembleSheet(int cell, int columns, const RestFrames& rest,
                       const FrameRenderer& render);

// The frame at (row, column) of a sheet.
RgbImage SheetFrame(const RgbImage& sheet, int cell, int row, int column);

// A pixel has visibly changed when one of its channels moved by this much.
constexpr int kVisibleStep = 8;
// Every step of every animation visibly changes at least this many pixels
// of a full-size frame, so no frame of the 55 ms pace shows a standstill.
constexpr int kMinChangedPixels = 24;

// How many pixels differ visibly between two frames of the same size.
int VisiblyChangedPixels(const RgbImage& a, const RgbImage& b);

// Checks that a sheet keeps the rules the board relies on: its size, the
// rest frames repeated exactly where they belong, a visible change (at
// least `minChanged` pixels) in every step of every animation and the dark
// grid edge on top and left of every frame. Returns false with a reason in
// `error` on the first fault.
bool VerifySheet(const RgbImage& sheet, int cell, int columns, std::string& error,
                 int minChanged = kMinChangedPixels);

// Smooth ease in and out over 0..1 (clamped outside).
double EaseInOut(double t);
// Linear ramp of t from a to b, clamped to 0..1.
double Phase(double t, double a, double b);

}  // namespace artgen
