// Comforts beyond the original game, switched in the game menu and kept in
// the [extras] section of the settings: the cells where the player to move
// may play and the last move marked on the board, and an unfinished game
// kept from one run to the next.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegion>
#include <QSignalBlocker>
#include <algorithm>

#include "app_state.h"
#include "board_view.h"
#include "file_read.h"
#include "grholder.h"
#include "kantari_form.h"
#include "message_box.h"
#include "record.h"
#include "settings_path.h"

// Their underlined letters differ from the menu's other items (П of
// "Подсказка", В of "Выход"): a letter two items share only moves between them.
void TKantariForm::CreateExtrasItems() {
  const auto addSwitch = [this](const QString& caption, const QString& hint, bool& flag) {
    QAction* item = AddItem(GameMenu, caption, hint, QKeySequence(), -1);
    item->setCheckable(true);
    connect(item, &QAction::toggled, this, [this, &flag](bool on) {
      flag = on;
      UpdateMarks();
    });
    return item;
  };
  ShowLegalItem = addSwitch("Показывать возможные &ходы", "Отмечать клетки, куда можно сделать ход", ShowLegalMoves);
  ShowLastItem = addSwitch("&Отмечать последний ход", "Отмечать клетку последнего хода", ShowLastMove);
  KeepGameItem = addSwitch("Продолжать п&рерванную партию",
                           "Сохранять партию при выходе и предлагать её при следующем запуске", KeepGame);
}

void TKantariForm::SyncExtrasItems() {
  const QSignalBlocker legal(ShowLegalItem), last(ShowLastItem), keep(KeepGameItem);
  ShowLegalItem->setChecked(ShowLegalMoves);
  ShowLastItem->setChecked(ShowLastMove);
  KeepGameItem->setChecked(KeepGame);
}

// Legal moves are marked only for a player at this machine whose turn it is,
// in the game's latest position; the last move is the one that led to the
// position shown, so it follows stepping back and forward.
BoardMarks TKantariForm::WantedMarks() const {
  BoardMarks marks;
  marks.legalSide = SideToMove;
  if (ShowLastMove && GameRecord && GameRecord->position > 0)
    marks.lastMove = GameRecord->entries[GameRecord->position - 1].move;
  const bool othersTurn = NetGameRunning ? SideToMove != ComputerSide : VersusComputer && SideToMove == ComputerSide;
  if (!ShowLegalMoves || GameOver || Browsing || handingOver_ || othersTurn) return marks;
  for (int index : LegalMoves(BoardStack[0], BoardSize, SideToMove)) marks.legal[index] = true;
  return marks;
}

// Recomposes and shows only the cells whose marks change.
void TKantariForm::UpdateMarks() {
  const BoardMarks wanted = WantedMarks();
  if (wanted == Marks || WorkSurface == nullptr) return;
  const BoardMarks old = Marks;
  Marks = wanted;
  const BoardGeometry& g = GeometryFor(BoardSize);
  QRegion changed;
  for (int x = 0; x < BoardSize; ++x)
    for (int y = 0; y < BoardSize; ++y) {
      const int index = CellIndex(g, x, y);
      const bool legalChanged =
          old.legal[index] != wanted.legal[index] || (wanted.legal[index] && old.legalSide != wanted.legalSide);
      if (!legalChanged && (old.lastMove == index) == (wanted.lastMove == index)) continue;
      ComposeCell(Look(), BoardStack[0], x, y);
      ComposeMarks(Look(), BoardStack[0], Marks, x, y);
      if (x == CursorX && y == CursorY) ComposeSelectionFrame(Look(), x, y);
      const SurfaceRect r = CellRect(Look(), x, y);
      changed += QRect(r.left + 2, r.top + 2, r.width, r.height);
    }
  Board->repaint(changed);
}

namespace {

// A regular file under the kept game's name that starts as a saved game
// does: only such a file is offered, replaced or removed. Read as saved games
// are, so a FIFO under that name is refused instead of waited on.
bool IsSavedGameFile(const QString& path) {
  const ReadFileResult read = ReadRegularFile(QFile::encodeName(path).toStdString(), 4);
  static constexpr std::uint8_t Magic[4] = {'0', 'R', 'M', 'S'};
  return read.status == ReadStatus::Ok && read.bytes.size() == 4 &&
         std::equal(read.bytes.begin(), read.bytes.end(), Magic);
}

bool SamePath(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A game is worth keeping once a player at this machine has made a move in
// it (the computer's opening move alone does not count) and while a move is
// left to either side after its last recorded move.
bool GameWorthKeeping(const OBoardTracker& record) {
  const auto begin = record.entries.begin(), end = begin + record.count;
  if (!std::any_of(begin, end, [](const TrackerEntry& e) { return !VersusComputer || e.mover != ComputerSide; }))
    return false;
  const TrackerEntry& last = record.entries[record.count - 1];
  Board after = last.before;
  ApplyMoveOn(GeometryFor(record.boardSize), after, last.move, last.mover, last.opponent);
  const PositionSurvey s = SurveyBoard(after, record.boardSize);
  return s.lightCanMove || s.darkCanMove;
}

}  // namespace

bool TKantariForm::OfferKeptGame() {
  if (!KeepGame || !OfferKeptGameAtStart) return false;
  const QString path = KeptGameFilePath();
  if (!IsSavedGameFile(path)) return false;
  if (!AskYesNo(this, "Продолжить прошлую партию?")) {
    QFile::remove(path);
    return false;
  }
  // A damaged file is refused as the load menu refuses it; the new game stays.
  if (!LoadGame(path)) return false;
  ContinueFromLast();
  return true;
}

void TKantariForm::KeepGameOnExit() {
  const QString path = KeptGameFilePath();
  // A file the user saved under this name, or one that is no saved game at
  // all, is not ours to replace or remove.
  if (savedAsKept_ || (QFileInfo::exists(path) && !IsSavedGameFile(path))) return;
  if (!KeepGame || NetGameRunning || netGameOnBoard_ || !GameRecord || !GameWorthKeeping(*GameRecord)) {
    QFile::remove(path);
    return;
  }
  const FileResult r = GameRecord->SaveToFile(path.toStdString());
  if (!r) ShowMessage(this, QString::fromStdString(r.message), MessageKind::Error);
}

void TKantariForm::NoteUserSave(const QString& fileName) {
  if (SamePath(fileName, KeptGameFilePath())) savedAsKept_ = true;
}
