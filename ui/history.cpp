// Stepping back and forward through the game, saving and loading it.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include "board_view.h"
#include "choice_dlg.h"
#include "dialog_kit.h"
#include "kantari_form.h"
#include "message_box.h"
#include "record.h"
#include "side_dlg.h"

void SyncSideDlgWithLoadedGame(TSideDlg* dialog);

void TKantariForm::DisableHistoryItems() {
  ListMenuUndoMove->setEnabled(false);
  ListMenuRedoMove->setEnabled(false);
}

// The two items are enabled only when the record holds more than one entry and no network game
// runs. With one entry or none they are left as they were, so LoadGame disables them first.
void TKantariForm::UpdateHistoryItems() {
  if (NetGameRunning) {
    DisableHistoryItems();
  } else if (GameRecord->count > 1) {
    ListMenuUndoMove->setEnabled(true);
    ListMenuRedoMove->setEnabled(true);
  }
}

// The game ends when neither side can move. Otherwise a side to move that has no move passes the
// turn to the other, and the position counts as browsed.
void TKantariForm::RefreshStatus() {
  const PositionSurvey s = SurveyPosition();
  ShowDiscCounts(s);
  GameOver = !s.lightCanMove && !s.darkCanMove;
  if (GameOver) {
    Panel[0]->setText("Игра окончена");
    Browsing = false;
    return;
  }
  if (!s.lightCanMove && SideToMove == Light) SideToMove = Dark;
  if (!s.darkCanMove && SideToMove == Dark) SideToMove = Light;
  ShowSideToMove();
  Browsing = true;
}

// Counter, status and board for a position reached by stepping or loading.
void TKantariForm::ShowBrowsedPosition() {
  UpdateMoveCounter();
  RefreshStatus();
  DrawBoard();
  RepaintNow();
}

void TKantariForm::ListMenuUndoMoveClick() {
  // Stepping is refused while a search runs or waits to be collected. Nothing is redrawn when
  // StepBack returns false.
  if (SearchRunning || SearchPending() || !GameRecord->StepBack()) return;
  ShowBrowsedPosition();
}

void TKantariForm::ListMenuRedoMoveClick() {
  if (SearchRunning || SearchPending() || !GameRecord->StepForward()) return;
  ShowBrowsedPosition();
  // Reaching the last recorded position ends browsing, so play goes on from there.
  if (GameRecord->position == GameRecord->count) Browsing = false;
  UpdateMarks();
}

QString TKantariForm::AskFileName(bool save) {
  // With the hook set no dialog opens. An empty name means cancelled, and both callers then do
  // nothing.
  if (FileDialogHook) return FileDialogHook(save);
  QFileDialog dialog(this, save ? "Сохранить партию..." : "Загрузить партию...");
  dialog.setNameFilter("Сохранённые партии (*.smr)");
  dialog.setDefaultSuffix("smr");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TKantariForm::ListMenuSaveClick() {
  const QString name = AskFileName(true);
  if (!name.isEmpty()) SaveGame(name);
}

void TKantariForm::SaveGame(const QString& fileName) {
  NoteUserSave(fileName);
  const FileResult r = GameRecord->SaveToFile(fileName.toStdString());
  if (!r) ShowMessage(this, QString::fromStdString(r.message), MessageKind::Error);
}

void TKantariForm::ListMenuLoadClick() {
  if (!ConfirmLeavingNetGame()) return;
  const QString name = AskFileName(false);
  if (!name.isEmpty()) LoadGame(name);
}

bool TKantariForm::LoadGame(const QString& fileName) {
  const FileResult r = GameRecord->LoadFromFile(fileName.toStdString());
  // A NotOurs result returns false with no message.
  if (r.status == FileStatus::NotOurs) return false;
  if (!r) {
    // A damaged file names itself; an unreadable one is named by its message.
    QString text = QString::fromStdString(r.message);
    if (r.status == FileStatus::Damaged) text = QDir::toNativeSeparators(fileName) + "\n\n" + text;
    ShowMessage(this, text, MessageKind::Error);
    return false;
  }
  RepaintNow();
  StopSearch();
  netGameOnBoard_ = false;
  const bool otherSize = GameRecord->boardSize != BoardSize;
  if (otherSize) {
    // The cursor's cell is redrawn at the old size before the geometry changes. The cursor then
    // goes to the corner cell, which every board size has.
    LastCursorX = CursorX;
    LastCursorY = CursorY;
    RedrawCell();
    CursorX = CursorY = 0;
    BoardSize = GameRecord->boardSize;
    SetCellGeometry();
    Relayout();
    SelectVariant();
  }
  // An empty record has no position to restore: show the start of its size.
  if (GameRecord->count == 0) {
    BoardStack[0] = StartBoard(BoardSize);
    SideToMove = Light;
  }
  if (sideDlg_ != nullptr) SyncSideDlgWithLoadedGame(sideDlg_);
  DisableHistoryItems();
  UpdateHistoryItems();
  DrawSelectionFrame();
  // Steps to the record's first position, so a loaded game opens there in browsing mode.
  while (GameRecord->StepBack()) {
  }
  ShowBrowsedPosition();
  Browsing = true;
  UpdateMarks();
  return true;
}

// Leaves browsing because the board now holds the last recorded position, from which play
// continues.
void TKantariForm::ContinueFromLast() {
  while (GameRecord->StepForward()) {
  }
  ShowBrowsedPosition();
  Browsing = false;
  UpdateMarks();
}

void TKantariForm::ContinuationChoice() {
  if (choice_ == nullptr) return;
  CentreOver(choice_, this);
  const TChoice::Choice result = choice_->Run();
  if (result == TChoice::ContinueFromEnd) {
    ContinueFromLast();
  } else if (result == TChoice::ContinueFromHere) {
    Browsing = false;
    UpdateMarks();
    // Playing on from the browsed position hands the move to the computer at once when it is the
    // computer's turn.
    if (VersusComputer && SideToMove == ComputerSide) ComputerMove();
  }
}
