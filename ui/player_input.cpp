// The player's pointer, clicks and keys, and the hint.
#include <QCursor>

#include "board_view.h"
#include "kantari_form.h"
#include "net_session.h"
#include "screen_cursor.h"
#include "search.h"
#include "sound_effects.h"

namespace {

// Maps a board cell to its index in the position array for the current size.
int CursorIndex(int x, int y) { return CellIndex(GeometryFor(BoardSize), x, y); }

// True only in a network game while the peer, not the local colour, is to move.
bool PeersTurn() { return NetGameRunning && SideToMove != ComputerSide; }

}  // namespace

void TKantariForm::FormMouseMove(int x, int y) {
  LastCursorX = CursorX;
  LastCursorY = CursorY;
  // There is a 20-pixel margin. Example: CellSize 50 and x 145 give (125)/50 = 2. Truncation
  // toward zero maps x 1..19 to cell 0 too, and an axis outside the board keeps its old cursor
  // value.
  const int cx = (x - 20) / CellSize, cy = (y - 20) / CellSize;
  if (cx >= 0 && cx <= BoardSize - 1) CursorX = cx;
  if (cy >= 0 && cy <= BoardSize - 1) CursorY = cy;
  const bool moved = CursorX != LastCursorX || CursorY != LastCursorY;
  if (moved) {
    RedrawCell();
    DrawSelectionFrame();
  }
  // The pointer shape and the legal-move sound are only for a player who may move now.
  if (Browsing || SearchRunning || SearchPending() || PeersTurn()) return;
  if (Variant.IsLegal(BoardStack[0], CursorIndex(CursorX, CursorY), SideToMove, Opponent())) {
    Board->setCursor(Qt::PointingHandCursor);
    // A hint has already placed the pointer on a legal cell, so that arrival is silent; the flag
    // is then cleared.
    if (!HintShown && moved) PlaySoundEffect("SOUND_LEGAL");
    HintShown = false;
  } else {
    Board->setCursor(Qt::ArrowCursor);
  }
}

void TKantariForm::FormClick() {
  if (GameOver || SearchRunning || SearchPending() || PeersTurn()) return;
  // While browsing history a click chooses a continuation instead of a move.
  if (Browsing) {
    ContinuationChoice();
    return;
  }
  const int index = CursorIndex(CursorX, CursorY);
  if (!Variant.IsLegal(BoardStack[0], index, SideToMove, Opponent())) return;
  const NetSession::Hold hold(*Net);
  LastCursorX = CursorX;
  LastCursorY = CursorY;
  RedrawCell();
  PlayMoveSequence(index);
  // The move goes to the peer after it is played and before the turn passes.
  if (NetGameRunning) Net->SendMove(CursorX, CursorY);
  AfterMove();
  DrawSelectionFrame();
  UpdateHistoryItems();
}

void TKantariForm::FormKeyDown(int key) {
  int kx = CursorX, ky = CursorY;
  switch (key) {
    case 13:
    case 32: FormClick(); break;
    case 37: if (kx > 0) --kx; break;
    case 38: if (ky > 0) --ky; break;
    case 39: if (kx < BoardSize - 1) ++kx; break;
    case 40: if (ky < BoardSize - 1) ++ky; break;
    default: break;
  }
  // The pointer goes to the cell's centre. Example: CellSize 50 and kx 2 give 20 + 100 + 25 = 145,
  // which FormMouseMove maps back to cell 2.
  MovePointer(QPoint(20 + kx * CellSize + CellSize / 2, 20 + ky * CellSize + CellSize / 2));
}

// Where the window system forbids moving the pointer (Wayland), the board
// takes the move as if the pointer had arrived: the cursor cell follows the
// keys and the hint, and the selection frame, drawn even when the cell
// stays, is what shows it.
void TKantariForm::MovePointer(QPoint client) {
  if (PointerCanBeMoved()) {
    // The system's move produces a mouse-move event that updates the cursor cell.
    QCursor::setPos(Board->mapToGlobal(client));
    return;
  }
  FormMouseMove(client.x(), client.y());
  DrawSelectionFrame();
}

void TKantariForm::HintItemClick() {
  if (GameOver || NetGameRunning || SearchRunning || SearchPending()) return;
  const int index = RunSearch();
  // With no move, or a search that was dropped, the pointer stays where it is.
  if (index == NoMove || searchInterrupted_) return;
  HintShown = true;
  const BoardGeometry& g = GeometryFor(BoardSize);
  // Example: first 11, stride 10 and index 34 give x = 2, y = 3.
  const int x = (index - g.first) / g.stride, y = (index - g.first) % g.stride;
  MovePointer(QPoint(20 + x * CellSize + PointerOffset, 20 + y * CellSize + PointerOffset));
  std::uniform_int_distribution<int> percent(0, 99);
  // 92 of the 100 draws play SOUND_HINTM.
  PlaySoundEffect(percent(random_) < 92 ? "SOUND_HINTM" : "SOUND_HINTA");
}
