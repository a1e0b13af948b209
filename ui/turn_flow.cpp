// The referee between moves: the move sequence, passes and the end of the
// game, the computer's move and the local new game.
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QStatusBar>

#include "app_state.h"
#include "board_view.h"
#include "dialog_kit.h"
#include "final_dlg.h"
#include "kantari_form.h"
#include "net_session.h"
#include "record.h"
#include "search.h"
#include "screen_cursor.h"
#include "search_thread.h"
#include "sound_effects.h"

namespace {

// The search RunSearch is waiting for, from its start until its answer has
// been taken (the thread may have ended before that); null otherwise.
TMyThread* SearchThread = nullptr;

}  // namespace

bool TKantariForm::SearchPending() const { return SearchThread != nullptr; }

void TKantariForm::ShowDiscCounts(const PositionSurvey& s) {
  Panel[1]->setText(QString("Светлые %1 : Тёмные %2").arg(s.lightDiscs).arg(s.darkDiscs));
}

void TKantariForm::ShowSideToMove() { Panel[0]->setText(SideToMove == Dark ? "Ходят тёмные" : "Ходят светлые"); }

void TKantariForm::ShowGameStatus() {
  ShowSideToMove();
  ShowDiscCounts(SurveyPosition());
  UpdateMoveCounter();
}

void TKantariForm::SnapshotBoard() { MoveSnapshot = BoardStack[0]; }

void TKantariForm::PlayMoveSequence(int index) {
  handingOver_ = true;
  SnapshotBoard();
  GameRecord->Add(index, SideToMove, Opponent());
  BoardStack[0][index] = static_cast<std::uint8_t>(SideToMove);
  Variant.ApplyMove(BoardStack[0], index, SideToMove, Opponent());
  UpdateMoveCounter();
  if (AnimationOn) PlaySoundEffect(FlipSoundName(DiscStyle));
  AnimateMove();
  if (!AnimationOn) PlaySoundEffect("SOUND_CLICK");
}

void TKantariForm::AnimateMove() {
  if (!AnimationOn) return;
  AnimCodes = DeriveAnimCodes(MoveSnapshot, BoardStack[0]);
  const ::Board after = BoardStack[0];
  BoardStack[0] = MoveSnapshot;
  DrawBoard();
  RepaintNow();
  int frame = 0;
  // Between frames the window still repaints what the window system uncovers
  // (the work surface holds the whole board); clicks and keys wait until the
  // move is shown, and the peer's messages until it is made (the session is
  // held by whoever makes the move).
  const auto paintUncovered = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  };
  PlayFlipFrames(
      Look(), AnimCodes,
      [this, &frame](const SurfaceRect& r) {
        ShowWorkRect(r);
        if (FrameShownHook) FrameShownHook(frame);
        ++frame;
      },
      paintUncovered);
  BoardStack[0] = after;
}

void TKantariForm::ShowResult(ResultKind kind, int a, int b) {
  QString text;
  switch (kind) {
    case ResultKind::LightWins: text = QString("Выиграли светлые со счётом %1 : %2").arg(a).arg(b); break;
    case ResultKind::DarkWins: text = QString("Выиграли тёмные со счётом %1 : %2").arg(a).arg(b); break;
    case ResultKind::Draw: text = "Ничья"; break;
    case ResultKind::LightPasses: text = "Светлые пассуют"; break;
    case ResultKind::DarkPasses: text = "Тёмные пассуют"; break;
  }
  FinalDlg()->FinalMessage->setText(text);
}

// Centres a dialog over the main window and shows it modally unless it is open.
static void ShowCentredOnce(QDialog* dialog, const QWidget* main) {
  if (dialog->isVisible()) return;
  CentreOver(dialog, main);
  dialog->exec();
}

void TKantariForm::AfterMove() {
  handingOver_ = true;
  DrawBoard();
  RepaintNow();
  const PositionSurvey s = SurveyPosition();
  ShowDiscCounts(s);
  SideToMove = Opponent();
  if (!s.lightCanMove && !s.darkCanMove) {
    Panel[0]->setText("Игра окончена");
    if (s.lightDiscs == s.darkDiscs) ShowResult(ResultKind::Draw);
    else if (s.darkDiscs > s.lightDiscs) ShowResult(ResultKind::DarkWins, s.darkDiscs, s.lightDiscs);
    else ShowResult(ResultKind::LightWins, s.lightDiscs, s.darkDiscs);
    // Set before the dialog, so nothing can be played while it is open.
    GameOver = true;
    handingOver_ = false;
    ShowCentredOnce(FinalDlg(), this);
    return;
  }
  if (!s.lightCanMove && SideToMove == Light) {
    SideToMove = Dark;
    ShowResult(ResultKind::LightPasses);
    ShowCentredOnce(FinalDlg(), this);
  } else if (!s.darkCanMove && SideToMove == Dark) {
    SideToMove = Light;
    ShowResult(ResultKind::DarkPasses);
    ShowCentredOnce(FinalDlg(), this);
  }
  handingOver_ = false;
  UpdateMarks();
  ShowSideToMove();
  statusBar()->repaint();
  ComputerMove();
  if (NetGameRunning)
    SetScreenCursor(SideToMove == ComputerSide ? ScreenCursor::Default : ScreenCursor::Hourglass);
}

void TKantariForm::ComputerMove() {
  if (GameOver || !VersusComputer || SideToMove != ComputerSide) return;
  const NetSession::Hold hold(*Net);
  const int index = RunSearch();
  // A search whose position was replaced while it ran (a load, a new network
  // game) belongs to another game: nothing of it is played.
  if (searchInterrupted_) return;
  if (index != NoMove) {
    // Never put a disc where the rules forbid it, whatever the search said.
    if (!Variant.IsLegal(BoardStack[0], index, SideToMove, Opponent())) return;
    PlayMoveSequence(index);
  }
  AfterMove();
}

void TKantariForm::SetGameMenuEnabled(bool enabled) {
  NewGameItem->setEnabled(enabled);
  HintItem->setEnabled(enabled);
  OptionsItem->setEnabled(enabled);
}

int TKantariForm::RunSearch() {
  SetScreenCursor(ScreenCursor::Hourglass);
  SetGameMenuEnabled(false);
  DisableHistoryItems();
  const int generation = searchGeneration_;
  {
    QEventLoop wait;
    TMyThread thread([&wait] { QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection); });
    TMyThread* outer = SearchThread;
    SearchThread = &thread;
    wait.exec();
    thread.WaitFor();
    SearchThread = outer;
  }
  searchInterrupted_ = generation != searchGeneration_;
  const int result = searchInterrupted_ ? NoMove : BestMoves[0];
  SetScreenCursor(ScreenCursor::Default);
  SetGameMenuEnabled(true);
  UpdateHistoryItems();
  return result;
}

void TKantariForm::StopSearch() {
  // The thread may have ended already while RunSearch has not yet taken its
  // answer (it waits under a dialog, say): that answer is dropped all the same.
  if (!SearchThread) return;
  ++searchGeneration_;
  SearchThread->Terminate();
  SearchThread->WaitFor();
}

void TKantariForm::UpdateMoveCounter() {
  Panel[2]->setText(QString("Ход %1/%2").arg(GameRecord->position).arg(GameRecord->count));
}

void TKantariForm::StartLocalNewGame() {
  StopSearch();
  NewGame();
  Browsing = false;
  netGameOnBoard_ = false;
  DisableHistoryItems();
  ShowGameStatus();
}

void TKantariForm::NewGameItemClick() {
  if (NetGameRunning) {
    Net->SendRestart();
    StartNetGame();
    return;
  }
  if (SearchRunning || SearchPending()) return;
  StartLocalNewGame();
  DrawBoard();
  RepaintNow();
  ComputerMove();
}
