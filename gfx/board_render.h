// Composing the board into the work surface: border strips, the frame at
// rest of every cell, and the selection frame around the cursor cell.
// Composing only: showing is the window's job.
#pragma once

#include <cstdint>

#include "board.h"

// A rectangle of the work surface counted from its top-left corner.
struct SurfaceRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// How the board is laid out on the screen.
struct BoardLook {
  int size;       // cells per edge, 8 or 10
  int cell;       // cell edge in pixels, 61 or 49
  int lastFrame;  // last frame column of the sheet, 19 or 14
};

// The colour of the selection frame.
constexpr std::uint32_t SelectionColour = 0xFFCF40;

// Sheet row and column of the frame at rest for a cell code.
int RestRow(int code, bool lightSquare);
int RestColumn(int code, int lastFrame);
inline bool IsLightSquare(int x, int y) { return (x + y) % 2 == 0; }

// Where cell (x, y) lies in the work surface.
SurfaceRect CellRect(const BoardLook& look, int x, int y);
// Copies frame (row, column) of the frame sheet into cell (x, y).
void BlitFrame(const BoardLook& look, int x, int y, int row, int column);

// Borders and every cell of the board.
void DrawBoard(const BoardLook& look, const Board& board);
// Composes cell (x, y) afresh from the board (which removes a selection
// frame there); false when the cell lies off the board.
bool ComposeCell(const BoardLook& look, const Board& board, int x, int y);
// Draws the selection frame around cell (x, y); false when it lies off the board.
bool ComposeSelectionFrame(const BoardLook& look, int x, int y);
