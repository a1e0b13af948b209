// The main window: the board, the menu and the status bar, and every
// handler of the game between moves.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <random>

#include "board.h"
#include "board_render.h"
#include "flip_animation.h"
#include "key_sequence.h"

class QAction;
class QLabel;
class QMenu;
class BoardView;
class TFinalDlg;
class TSideDlg;
class TChoice;
class TRulersDlg;
class TAboutBox;
class BusyPanelThread;
class TrayIcon;
class NetSession;
class TCallDlg;
class TCallReq;
class TSendDlg;
class TRemoteField;
class PortMapper;
class TMyAddrDlg;

class TKantariForm : public QMainWindow {
  Q_OBJECT

 public:
  // Each group below names the file that implements it.
  // Construction (kantari_form.cpp).
  explicit TKantariForm(QWidget* parent = nullptr);
  ~TKantariForm() override;

  // The other windows the main window drives; created by the program entry.
  void SetDialogs(TSideDlg* sideDlg, TChoice* choice, TRulersDlg* rulersDlg = nullptr,
                  TAboutBox* aboutBox = nullptr);

  // Menu (kantari_form.cpp).
  QMenu* GameMenu;
  QAction* NewGameItem;
  QAction* HintItem;
  QAction* OptionsItem;
  QAction* ShowLegalItem;
  QAction* ShowLastItem;
  QAction* KeepGameItem;
  QAction* ExitItem;
  QMenu* NetMenu;
  QAction* NetMenuConnect;
  QAction* NetMenuListing;
  QAction* NetMenuDisconnect;
  QAction* NetMenuSendMessage;
  // Asking the router to forward the listening port (checkable), and the
  // addresses to give a friend.
  QAction* NetMenuRouterPort;
  QAction* NetMenuMyAddress;
  QMenu* ListMenu;
  QAction* ListMenuUndoMove;
  QAction* ListMenuRedoMove;
  QAction* ListMenuSave;
  QAction* ListMenuLoad;
  QMenu* HelpMenu;
  QAction* RulersItem;
  QAction* AboutItem;

  // Status bar panels 0..2, the board area, the information dialog
  // (kantari_form.cpp; the panels' texts come from turn_flow.cpp).
  QLabel* Panel[3];
  BoardView* Board;
  TFinalDlg* FinalDlg();

  // Fields shared by the game-flow handlers (every file of the window).
  int CellSize = 61;
  int PointerOffset = 30;
  int CursorX = 0, CursorY = 0;
  int LastCursorX = 0, LastCursorY = 0;
  bool HintShown = false;
  bool Browsing = false;
  ::Board MoveSnapshot{};
  int LastFrame = 19;
  AnimCodeTable AnimCodes{};

  // Start-up, and the notification area (kantari_form.cpp).
  void FormCreate();
  void ShowAppHint(const QString& hint);
  // Minimising into the notification area, and coming back from it.
  void MinimizeToTray();
  void RestoreFromTray();
  TrayIcon* Tray = nullptr;

  // Closing and the end of the run (kantari_form.cpp).
  void FormClose();
  void FormDestroy();

  // Rendering (kantari_form.cpp).
  BoardLook Look() const { return {BoardSize, CellSize, LastFrame}; }
  void DrawBoard();
  void DrawSelectionFrame();
  void RedrawCell();
  // Shows a rectangle of the work surface at once.
  void ShowWorkRect(const SurfaceRect& rect);
  // Invalidates and repaints the whole window at once.
  void RepaintNow();

  // The marks over the board (legal moves, last move; extras.cpp): what the work
  // surface shows now, what the game's state asks for, and bringing the
  // first in line with the second cell by cell.
  BoardMarks Marks;
  BoardMarks WantedMarks() const;
  void UpdateMarks();

  // The game kept across a restart (extras.cpp): offered once start-up is done (unless a
  // file given on the command line is to be loaded), written at close.
  bool OfferKeptGameAtStart = true;
  // True when the kept game was taken up and now is the live game.
  bool OfferKeptGame();
  void KeepGameOnExit();

  // Turn flow and the status bar's texts (turn_flow.cpp).
  void SnapshotBoard();
  void PlayMoveSequence(int index);
  void AnimateMove();
  void AfterMove();
  void ComputerMove();
  int RunSearch();
  void UpdateMoveCounter();
  // Panel 1: the disc counts; panel 0: the side to move.
  void ShowDiscCounts(const PositionSurvey& survey);
  void ShowSideToMove();
  // All three panels from the live game: side to move, disc counts, move counter.
  void ShowGameStatus();
  // What the final dialog announces: the end of the game or a pass.
  enum class ResultKind { LightWins, DarkWins, Draw, LightPasses, DarkPasses };
  // a and b: the winner's and the loser's disc counts.
  void ShowResult(ResultKind kind, int a = 0, int b = 0);
  void NewGameItemClick();
  // Stops the search RunSearch waits for, if any, and waits for its thread;
  // its answer is dropped even when the thread had already finished. Called
  // by everything that replaces the position (load, new game, network game).
  void StopSearch();
  // Whether RunSearch is waiting for a search, running or not yet collected.
  bool SearchPending() const;

  // Player input and hint (player_input.cpp).
  void FormMouseMove(int x, int y);
  void FormClick();
  void FormKeyDown(int key);
  void HintItemClick();
  // Puts the pointer on a client point of the board for the keys and the
  // hint.
  void MovePointer(QPoint client);

  // History and saved games (history.cpp).
  void ListMenuUndoMoveClick();
  void ListMenuRedoMoveClick();
  void ListMenuSaveClick();
  void ListMenuLoadClick();
  void DisableHistoryItems();
  void UpdateHistoryItems();
  void RefreshStatus();
  void ShowBrowsedPosition();
  void ContinuationChoice();
  // Steps to the end of the record and plays on from there.
  void ContinueFromLast();
  // Loads a saved game by name (the part of ListMenuLoadClick after the file
  // dialog); false when the file was refused.
  bool LoadGame(const QString& fileName);
  // Saves the game by name (the part of ListMenuSaveClick after the file dialog).
  void SaveGame(const QString& fileName);

  // Network play: the session, its windows and the window's handlers (net_flow.cpp).
  NetSession* Net = nullptr;
  TCallDlg* CallDlg = nullptr;
  TCallReq* CallReq = nullptr;
  TSendDlg* SendDlg = nullptr;
  TRemoteField* RemoteField = nullptr;
  PortMapper* PortMap = nullptr;
  TMyAddrDlg* MyAddrDlg = nullptr;
  // Listening was switched off to place a call and is to be switched on again.
  bool NetRestoreListen = false;
  // The agreed game: the local user plays dark; the board is 10x10.
  int NetPlayDark = 0;
  int NetBoard10 = 0;
  // The peer's move as received, waiting for ApplyPeerMove.
  bool PeerMovePending = false;
  int PeerMoveX = 0, PeerMoveY = 0;
  // The board request key sequence typed so far (HiddenKeyPos).
  TKeySequence HiddenKeys;
  void NetMenuConnectClick();
  void NetMenuListingClick();
  void NetMenuDisconnectClick();
  void NetMenuSendMessageClick();
  void NetMenuRouterPortClick();
  void NetMenuMyAddressClick();
  // The router did not forward the port: said once, without stopping play.
  void RouterPortFailed(int port);
  void RestoreListening();
  void EndNetSession(bool announce);
  void StopNetGame();
  void DisableLocalControls();
  void EnableLocalControls();
  void StartNetGame();
  void ApplyPeerMove();
  // A character typed into the main window (the board request sequence).
  void FormKeyPress(QChar c);
  // Session events.
  void KanClientSocketConnect();
  void KanClientSocketError();
  void KanServerSocketClientConnect();
  void ConfirmCall(const QString& callerName, bool callerPlaysLight, bool board8);
  void CallAccepted();
  void ReceiveText(const QString& text);
  // Asked before loading a game during a session; false keeps the session.
  bool ConfirmLeavingNetGame();

  // The options (options_flow.cpp), the rules and the about box (kantari_form.cpp).
  void OptionsItemClick();
  void RulersItemClick();
  void AboutItemClick();

  // Geometry. Re-layout for the current BoardSize and DiscStyle behind the
  // unpacking busy picture: frame sheet, window size and work surface
  // (relayout.cpp).
  void Relayout();
  // Sets CellSize and PointerOffset for BoardSize (this and the rest of the
  // group: kantari_form.cpp).
  void SetCellGeometry();
  // Sets the window's size for BoardSize and CellSize.
  void SetClientSize();
  int StatusBarHeight() const;

  // Test hooks: called after each animation frame is shown (turn_flow.cpp);
  // the file dialogs' answers (history.cpp).
  std::function<void(int frame)> FrameShownHook;
  std::function<QString(bool save)> FileDialogHook;

 signals:
  // Start-up has finished: every window exists and the computer, when it
  // plays light, has made its opening move.
  void StartUpFinished();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  friend class BoardView;
  void CreateMenu();
  void CreateStatusBar();
  void CreateExtrasItems();
  // The switches' check marks as the settings read at start-up have them.
  void SyncExtrasItems();
  // A game the user saves under the kept game's name is the user's file.
  void NoteUserSave(const QString& fileName);
  QAction* AddItem(QMenu* menu, const QString& caption, const QString& hint, const QKeySequence& key,
                   int picture);
  void SetGameMenuEnabled(bool enabled);
  void SetPanelWidths();
  void ShowBusyFrame(const QImage& frame, int x, int y);
  void StartLocalNewGame();
  void CreateNetWindows();
  void StartListening();
  void ShowSessionMenus(bool connected);
  void SetLocalControlsEnabled(bool enabled);
  QString AskFileName(bool save);

  TFinalDlg* finalDlg_ = nullptr;
  TSideDlg* sideDlg_ = nullptr;
  TChoice* choice_ = nullptr;
  TRulersDlg* rulersDlg_ = nullptr;
  TAboutBox* aboutBox_ = nullptr;
  std::mt19937 random_;
  int searchGeneration_ = 0;
  bool searchInterrupted_ = false;
  bool closed_ = false;
  // From a move until the turn has passed on: no legal moves are marked.
  bool handingOver_ = false;
  // The game on the board began as a network game (it is never kept).
  bool netGameOnBoard_ = false;
  bool savedAsKept_ = false;
  bool destroyed_ = false;
};

// Names of the flip sounds of the disc styles.
const char* FlipSoundName(int discStyle);
