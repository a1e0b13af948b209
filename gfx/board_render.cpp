#include "board_render.h"

#include "grholder.h"

int RestRow(int code, bool lightSquare) {
  int row = code == Light ? 6 : 4;  // dark discs and empty squares share rows 4 and 5
  return lightSquare ? row : row + 1;
}

int RestColumn(int code, int lastFrame) { return code == Light || code == Dark ? lastFrame : 0; }

SurfaceRect CellRect(const BoardLook& look, int x, int y) {
  return {20 + x * look.cell, 20 + y * look.cell, look.cell, look.cell};
}

void BlitFrame(const BoardLook& look, int x, int y, int row, int column) {
  if (FrameSheet == nullptr) return;
  const int c = look.cell;
  SetPictureSize(SheetWidth, SheetHeight);
  BlitToWork(20 + x * c, 20 + (look.size - 1 - y) * c, c, c, column * c, (7 - row) * c, *FrameSheet);
}

static void BlitRestFrame(const BoardLook& look, const Board& board, int x, int y) {
  int code = board[CellIndex(GeometryFor(look.size), x, y)];
  BlitFrame(look, x, y, RestRow(code, IsLightSquare(x, y)), RestColumn(code, look.lastFrame));
}

static void DrawBorders(const BoardLook& look) {
  if (BorderH == nullptr || BorderV == nullptr) return;
  const int edge = look.size * look.cell + 20;
  SetPictureSize(530, 80);
  if (look.size == 8) {
    BlitToWork(0, 0, 528, 20, 0, 40, *BorderH);
    BlitToWork(0, edge, 528, 20, 0, 60, *BorderH);
  } else {
    BlitToWork(0, 0, 530, 20, 0, 0, *BorderH);
    BlitToWork(0, edge, 530, 20, 0, 20, *BorderH);
  }
  SetPictureSize(80, 490);
  if (look.size == 8) {
    BlitToWork(0, 20, 20, 488, 0, 2, *BorderV);
    BlitToWork(edge, 20, 20, 488, 20, 2, *BorderV);
  } else {
    BlitToWork(0, 20, 20, 490, 40, 0, *BorderV);
    BlitToWork(edge, 20, 20, 490, 60, 0, *BorderV);
  }
}

void DrawBoard(const BoardLook& look, const Board& board) {
  DrawBorders(look);
  for (int x = 0; x < look.size; ++x)
    for (int y = 0; y < look.size; ++y) BlitRestFrame(look, board, x, y);
}

static bool OnBoard(const BoardLook& look, int x, int y) {
  return x >= 0 && y >= 0 && x < look.size && y < look.size;
}

bool ComposeCell(const BoardLook& look, const Board& board, int x, int y) {
  if (!OnBoard(look, x, y)) return false;
  BlitRestFrame(look, board, x, y);
  return true;
}

bool ComposeSelectionFrame(const BoardLook& look, int x, int y) {
  if (!OnBoard(look, x, y)) return false;
  const int c = look.cell;
  const int bottom = 20 + (look.size - 1 - y) * c;
  WorkFrame(x * c + 21, bottom, x * c + c + 19, bottom + c - 2, SelectionColour);
  return true;
}
