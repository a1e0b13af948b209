// Composing the board into the work surface: border strips, the frame at
// rest of every cell, and the selection frame around the cursor cell.
// Composing only: showing is the window's job.
#pragma once

#include <array>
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

// What is marked on the board besides the discs: the cells where the side
// to move may play (a soft dot in that side's disc colour) and the cell of
// the last move (corner marks). Both are drawn over the bare square only,
// never over a disc or its shadow.
struct BoardMarks {
  std::array<bool, BoardBytes> legal{};  // by board index
  int legalSide = Light;                 // whose moves the dots show
  int lastMove = NoMove;                 // board index, or NoMove for none
  bool operator==(const BoardMarks&) const = default;
  // Whether anything of these marks falls on the cell with this board index.
  bool Marks(int index) const { return legal[index] || lastMove == index; }
};

// The colours of the marks: the legal-move dot of each side and the corner
// marks of the last move.
constexpr std::uint32_t LegalLightColour = 0xF08A24;
constexpr std::uint32_t LegalDarkColour = 0x2F9B4E;
constexpr std::uint32_t LastMoveColour = 0xE0302A;

// Draws the marks of cell (x, y) over what the cell shows now (its frame at
// rest for the code on the board); false when the cell lies off the board.
bool ComposeMarks(const BoardLook& look, const Board& board, const BoardMarks& marks, int x, int y);
// The marks of every cell.
void DrawMarks(const BoardLook& look, const Board& board, const BoardMarks& marks);
