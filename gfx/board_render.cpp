#include "board_render.h"

#include <algorithm>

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

namespace {

// One cell of the work surface and, beside it, the frames of the sheet that
// tell the bare square from a disc and its shadow.
class CellPixels {
 public:
  CellPixels(const BoardLook& look, const Board& board, int x, int y)
      : c_(look.cell), work_(WorkSurface->Pixels()), sheet_(FrameSheet ? FrameSheet->Pixels() : nullptr) {
    const bool light = IsLightSquare(x, y);
    const int code = board[CellIndex(GeometryFor(look.size), x, y)];
    workBase_ = (20 + (look.size - 1 - y) * c_) * WorkWidth + 20 + x * c_;
    restBase_ = SheetBase(RestRow(code, light), RestColumn(code, look.lastFrame));
    emptyBase_ = SheetBase(RestRow(Empty, light), 0);
  }
  ~CellPixels() {
    WorkSurface->Unlock();
    if (FrameSheet) FrameSheet->Unlock();
  }
  CellPixels(const CellPixels&) = delete;
  CellPixels& operator=(const CellPixels&) = delete;

  bool Usable() const { return work_ != nullptr && sheet_ != nullptr; }
  // Local pixel (px, py) counted from the cell's top-left corner shows the
  // bare square: the frame at rest is the empty square's frame there.
  bool Bare(int px, int py) const {
    const int row = (c_ - 1 - py) * SheetWidth + px;
    return sheet_[restBase_ + row] == sheet_[emptyBase_ + row];
  }
  // Mixes colour into local pixel (px, py) by alpha (0..1), on the bare square only.
  void Mix(int px, int py, std::uint32_t colour, float alpha) {
    if (px < 0 || py < 0 || px >= c_ || py >= c_ || alpha <= 0 || !Bare(px, py)) return;
    std::uint32_t& p = work_[workBase_ + (c_ - 1 - py) * WorkWidth + px];
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const float under = float((p >> shift) & 0xFF), over = float((colour >> shift) & 0xFF);
      mixed |= std::uint32_t(under + (over - under) * std::min(alpha, 1.0f) + 0.5f) << shift;
    }
    p = mixed;
  }

 private:
  int SheetBase(int row, int column) const { return (7 - row) * c_ * SheetWidth + column * c_; }

  int c_;
  std::uint32_t* work_;
  std::uint32_t* sheet_;
  int workBase_ = 0, restBase_ = 0, emptyBase_ = 0;
};

// A soft round dot in the middle of the square, its edge smoothed by 4 x 4
// samples per pixel: about a fifth of the cell across.
void DrawLegalDot(CellPixels& cell, int c, std::uint32_t colour) {
  const float centre = c / 2.0f, radius = c * 0.1f;
  const int from = int(centre - radius) - 1, to = int(centre + radius) + 1;
  for (int py = from; py <= to; ++py)
    for (int px = from; px <= to; ++px) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float dx = px + (sx + 0.5f) / 4 - centre, dy = py + (sy + 0.5f) / 4 - centre;
          inside += dx * dx + dy * dy <= radius * radius;
        }
      cell.Mix(px, py, colour, 0.75f * inside / 16);
    }
}

// Corner marks: an L of two-pixel strokes in each corner, clear of the
// selection frame one pixel inside the cell's edge.
void DrawCornerMarks(CellPixels& cell, int c, std::uint32_t colour) {
  const int inset = c / 20, arm = c / 5, stroke = 2;
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner & 1, bottom = corner & 2;
    for (int along = 0; along < arm; ++along)
      for (int across = 0; across < stroke; ++across) {
        const int ax = inset + along, ay = inset + across;  // the horizontal stroke
        const int bx = inset + across, by = inset + along;  // the vertical stroke
        cell.Mix(right ? c - 1 - ax : ax, bottom ? c - 1 - ay : ay, colour, 1);
        cell.Mix(right ? c - 1 - bx : bx, bottom ? c - 1 - by : by, colour, 1);
      }
  }
}

}  // namespace

bool ComposeMarks(const BoardLook& look, const Board& board, const BoardMarks& marks, int x, int y) {
  if (!OnBoard(look, x, y)) return false;
  const int index = CellIndex(GeometryFor(look.size), x, y);
  if (!marks.Marks(index) || WorkSurface == nullptr) return true;
  CellPixels cell(look, board, x, y);
  if (!cell.Usable()) return true;
  if (marks.legal[index] && board[index] == Empty)
    DrawLegalDot(cell, look.cell, marks.legalSide == Dark ? LegalDarkColour : LegalLightColour);
  if (marks.lastMove == index) DrawCornerMarks(cell, look.cell, LastMoveColour);
  return true;
}

void DrawMarks(const BoardLook& look, const Board& board, const BoardMarks& marks) {
  for (int x = 0; x < look.size; ++x)
    for (int y = 0; y < look.size; ++y) ComposeMarks(look, board, marks, x, y);
}
