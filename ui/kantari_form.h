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

class TKantariForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TKantariForm(QWidget* parent = nullptr);
  ~TKantariForm() override;

  // The other windows the main window drives; created by the program entry.
  void SetDialogs(TSideDlg* sideDlg, TChoice* choice, TRulersDlg* rulersDlg = nullptr,
                  TAboutBox* aboutBox = nullptr);

  // Menu.
  QMenu* GameMenu;
  QAction* NewGameItem;
  QAction* HintItem;
  QAction* OptionsItem;
  QAction* ExitItem;
  QMenu* NetMenu;
  QAction* NetMenuConnect;
  QAction* NetMenuListing;
  QAction* NetMenuDisconnect;
  QAction* NetMenuSendMessage;
  QMenu* ListMenu;
  QAction* ListMenuUndoMove;
  QAction* ListMenuRedoMove;
  QAction* ListMenuSave;
  QAction* ListMenuLoad;
  QMenu* HelpMenu;
  QAction* RulersItem;
  QAction* AboutItem;

  // Status bar panels 0..2.
  QLabel* Panel[3];
  BoardView* Board;
  TFinalDlg* FinalDlg();

  // Fields shared by the game-flow handlers.
  int CellSize = 61;
  int PointerOffset = 30;
  int CursorX = 0, CursorY = 0;
  int LastCursorX = 0, LastCursorY = 0;
  bool HintShown = false;
  bool Browsing = false;
  ::Board MoveSnapshot{};
  int LastFrame = 19;
  AnimCodeTable AnimCodes{};

  // Start-up.
  void FormCreate();
  void ShowAppHint(const QString& hint);
  // Minimising into the notification area, and coming back from it.
  void MinimizeToTray();
  void RestoreFromTray();
  TrayIcon* Tray = nullptr;

  // Closing and the end of the run.
  void FormClose();
  void FormDestroy();

  // Rendering.
  BoardLook Look() const { return {BoardSize, CellSize, LastFrame}; }
  void DrawBoard();
  void DrawSelectionFrame();
  void RedrawCell();
  // Shows a rectangle of the work surface at once.
  void ShowWorkRect(const SurfaceRect& rect);
  // Invalidates and repaints the whole window at once.
  void RepaintNow();

  // Turn flow.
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
  void ShowResult(int kind, int a, int b);
  void NewGameItemClick();
  // Stops the search RunSearch waits for, if any, and waits for its thread;
  // its answer is dropped even when the thread had already finished. Called
  // by everything that replaces the position (load, new game, network game).
  void StopSearch();
  // Whether RunSearch is waiting for a search, running or not yet collected.
  bool SearchPending() const;

  // Player input and hint.
  void FormMouseMove(int x, int y);
  void FormClick();
  void FormKeyDown(int key);
  void HintItemClick();
  // Puts the pointer on a client point of the board for the keys and the
  // hint.
  void MovePointer(QPoint client);

  // History and saved games.
  void ListMenuUndoMoveClick();
  void ListMenuRedoMoveClick();
  void ListMenuSaveClick();
  void ListMenuLoadClick();
  void DisableHistoryItems();
  void UpdateHistoryItems();
  void RefreshStatus();
  void ShowBrowsedPosition();
  void ContinuationChoice();
  // Loads a saved game by name (the part of ListMenuLoadClick after the file dialog).
  void LoadGame(const QString& fileName);
  // Saves the game by name (the part of ListMenuSaveClick after the file dialog).
  void SaveGame(const QString& fileName);

  // Network play: the session, its windows and the window's handlers.
  NetSession* Net = nullptr;
  TCallDlg* CallDlg = nullptr;
  TCallReq* CallReq = nullptr;
  TSendDlg* SendDlg = nullptr;
  TRemoteField* RemoteField = nullptr;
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

  // Options and the rules.
  void OptionsItemClick();
  void RulersItemClick();
  void AboutItemClick();

  // Re-layout for the current BoardSize and DiscStyle behind the unpacking
  // busy picture: frame sheet, window size and work surface.
  void Relayout();
  // Sets CellSize and PointerOffset for BoardSize.
  void SetCellGeometry();
  // Sets the window's size for BoardSize and CellSize.
  void SetClientSize();
  int StatusBarHeight() const;

  // Test hooks: called after each animation frame is shown; the file
  // dialogs' answers.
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
  bool destroyed_ = false;
};

// Names of the flip sounds of the disc styles.
const char* FlipSoundName(int discStyle);
