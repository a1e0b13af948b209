// Network play in the main window: the network menu, what the window does
// on each event of the session, the network game's turn flow and the board
// request key sequence.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QGroupBox>
#include <QNetworkInterface>

#include "app_state.h"
#include "board_view.h"
#include "busy_picture.h"
#include "call_dlg.h"
#include "call_req.h"
#include "dialog_kit.h"
#include "kantari_form.h"
#include "message_box.h"
#include "my_addr_dlg.h"
#include "net_session.h"
#include "port_mapper.h"
#include "record.h"
#include "remote_field.h"
#include "screen_cursor.h"
#include "send_dlg.h"
#include "side_dlg.h"
#include "sound_effects.h"

namespace {

// The base window title. During a session the peer's name or the called address follows it after "
// + ", and EndNetSession puts the plain title back.
const QString Title = QStringLiteral("Кантари");

}  // namespace

// Creates the session, the network dialogs and the port mapper as children of the form, then wires
// their signals to the form. StartListening uses Net and PortMap, so this must run first.
void TKantariForm::CreateNetWindows() {
  Net = new NetSession(this);
  CallDlg = new TCallDlg(this);
  CallReq = new TCallReq(this);
  SendDlg = new TSendDlg(this);
  RemoteField = new TRemoteField(this);
  PortMap = new PortMapper(this);
  MyAddrDlg = new TMyAddrDlg(this);
  // Every change of the listening state hands the port to the mapper, so the router mapping
  // follows Listen and CloseServer.
  connect(Net, &NetSession::listeningChanged, PortMap, &PortMapper::SetPort);
  // failed is connected twice, to the notice here and to the address refresh below; Qt runs the
  // slots in connection order.
  connect(PortMap, &PortMapper::failed, this, &TKantariForm::RouterPortFailed);
  // The address window, when open, follows the router's answers.
  const auto refreshAddresses = [this] {
    if (MyAddrDlg->isVisible()) NetMenuMyAddressClick();
  };
  connect(PortMap, &PortMapper::mapped, this, refreshAddresses);
  connect(PortMap, &PortMapper::unmapped, this, refreshAddresses);
  connect(PortMap, &PortMapper::failed, this, refreshAddresses);
  connect(Net, &NetSession::callConnected, this, &TKantariForm::KanClientSocketConnect);
  connect(Net, &NetSession::callFailed, this, &TKantariForm::KanClientSocketError);
  connect(Net, &NetSession::calleeConnected, this, &TKantariForm::KanServerSocketClientConnect);
  connect(Net, &NetSession::busyAnswered, this, &TKantariForm::RestoreFromTray);
  connect(Net, &NetSession::callRequest, this, &TKantariForm::ConfirmCall);
  connect(Net, &NetSession::callAccepted, this, &TKantariForm::CallAccepted);
  // On a refusal the own call is torn down first, so the menus are idle again while the message
  // shows.
  connect(Net, &NetSession::callRefused, this, [this] {
    NetMenuDisconnectClick();
    ShowMessage(this, "СЕТЬ: Оппонент отказал в игре.");
  });
  connect(Net, &NetSession::calleeBusy, this, [this] {
    ShowMessage(this, "СЕТЬ: Оппонент занят.");
    NetMenuDisconnectClick();
  });
  // Both this and CallAccepted lock the local controls before the agreed game starts.
  connect(Net, &NetSession::startGame, this, [this] {
    DisableLocalControls();
    StartNetGame();
  });
  // The move is stored with the pending flag before ApplyPeerMove checks the turn, the bounds and
  // legality; a move rejected there is not tried again from here.
  connect(Net, &NetSession::peerMove, this, [this](int x, int y) {
    PeerMovePending = true;
    PeerMoveX = x;
    PeerMoveY = y;
    ApplyPeerMove();
  });
  connect(Net, &NetSession::textReceived, this, &TKantariForm::ReceiveText);
  connect(Net, &NetSession::boardReceived, RemoteField, &TRemoteField::ShowBoard);
  // A caller who hangs up while the request dialog is open closes it as refused, and the session
  // ends without the "left" announcement.
  connect(Net, &NetSession::callerLeft, this, [this] {
    CallReq->CloseAsRefused();
    EndNetSession(false);
  });
  // sessionEnded passes its own flag as announce; only with true do the sound and the message
  // play.
  connect(Net, &NetSession::sessionEnded, this, &TKantariForm::EndNetSession);
  // Text typed while no session stands is dropped.
  connect(SendDlg, &TSendDlg::TextSent, this, [this](const QString& text) {
    if (Net->Connected()) Net->SendText(text);
  });
  connect(NetMenuConnect, &QAction::triggered, this, &TKantariForm::NetMenuConnectClick);
  connect(NetMenuListing, &QAction::triggered, this, &TKantariForm::NetMenuListingClick);
  connect(NetMenuDisconnect, &QAction::triggered, this, &TKantariForm::NetMenuDisconnectClick);
  connect(NetMenuSendMessage, &QAction::triggered, this, &TKantariForm::NetMenuSendMessageClick);
  connect(NetMenuRouterPort, &QAction::triggered, this, &TKantariForm::NetMenuRouterPortClick);
  connect(NetMenuMyAddress, &QAction::triggered, this, &TKantariForm::NetMenuMyAddressClick);
}

// Start-up: every copy listens for calls; without listening there is no
// network play for the run.
void TKantariForm::StartListening() {
  // The port and service must be set before Listen.
  Net->SetPort(NetPort, NetService);
  // No peer move is pending and no listening is waiting to be restored at start-up.
  PeerMovePending = false;
  NetRestoreListen = false;
  // The menu check and the mapper both start from the saved RouterPortMapping setting.
  NetMenuRouterPort->setChecked(RouterPortMapping);
  PortMap->SetEnabled(RouterPortMapping);
  if (!Net->Listen()) NetMenu->setEnabled(false);
}

void TKantariForm::NetMenuRouterPortClick() {
  // The mapper answers through mapped, unmapped or failed; those refresh the address window if it
  // is open.
  RouterPortMapping = NetMenuRouterPort->isChecked();
  PortMap->SetEnabled(RouterPortMapping);
}

void TKantariForm::RouterPortFailed(int port) {
  ShowNotice(this, QString("СЕТЬ: Роутер не открыл порт %1 (UPnP, NAT-PMP).\r"
                           "Из интернета Вас можно вызвать по IPv6 или после того, "
                           "как порт откроют на роутере вручную.")
                       .arg(port));
}

// The addresses shown again from what the computer and the router say now;
// the window is not modal, so the game goes on behind it.
void TKantariForm::NetMenuMyAddressClick() {
  // Port 0 marks "not listening". In that case the router line says calling is not allowed instead
  // of asking the mapper.
  const int port = Net->Listening() ? Net->ListeningPort() : 0;
  const QString router = port == 0 ? QString("Вызов не разрешён (Сеть - Разрешить вызов).")
                                   : RouterStatusText(PortMap->Enabled(), PortMap->Busy(), PortMap->Mapping());
  // Fill runs on every call, the refreshes from the router signals included. Only a hidden window
  // is centred and shown, so a refresh never moves an open one.
  MyAddrDlg->Fill(CallableAddresses(QNetworkInterface::allAddresses(), port, PortMap->Mapping()), router);
  if (MyAddrDlg->isVisible()) return;
  CentreOver(MyAddrDlg, this);
  MyAddrDlg->show();
}

void TKantariForm::NetMenuListingClick() {
  if (Net->Listening()) Net->CloseServer();
  else if (!Net->Listen()) ShowMessage(this, "СЕТЬ: Невозможно включить прослушивание.");
  // The check mark comes from the real state, so a failed Listen leaves it unchecked.
  NetMenuListing->setChecked(Net->Listening());
}

void TKantariForm::RestoreListening() {
  // The flag is cleared first, so each saved closing is restored once only, whether here through
  // the call or through KanClientSocketError.
  NetRestoreListen = false;
  NetMenuListing->setChecked(Net->Listening());
  // Already listening: only the check mark is synced.
  if (Net->Listening()) return;
  if (Net->Listen()) {
    NetMenuListing->setChecked(true);
  } else {
    ShowMessage(this, "СЕТЬ: Невозможно включить прослушивание.");
    NetMenuListing->setChecked(false);
  }
}

void TKantariForm::NetMenuConnectClick() {
  CentreOver(CallDlg, this);
  // The radio buttons start from the last choices; cancelling leaves those choices unchanged.
  CallDlg->CallNetWhite->setChecked(CallPlaysLight);
  CallDlg->CallNetBlack->setChecked(!CallPlaysLight);
  CallDlg->CallNetSize8->setChecked(CallBoard8);
  CallDlg->CallNetSize10->setChecked(!CallBoard8);
  if (CallDlg->exec() != QDialog::Accepted) return;
  CallPlaysLight = CallDlg->CallNetWhite->isChecked();
  // CallBoard8 is true unless 10x10 is checked.
  CallBoard8 = !CallDlg->CallNetSize10->isChecked();
  RepaintNow();
  // The busy picture is centred over the client area. Example: board 440x440 with a status bar of
  // 20 gives clientHeight 460, x = 95, y = 200 - 10 = 190.
  const int clientHeight = Board->height() + StatusBarHeight();
  TConnectThread panel(
      [this](const QImage& frame, int px, int py) {
        // Frames come from the panel's own thread, so they are queued onto the GUI thread.
        QMetaObject::invokeMethod(this, [this, frame, px, py] { ShowBusyFrame(frame, px, py); },
                                  Qt::QueuedConnection);
      },
      (Board->width() - 250) / 2, (clientHeight - 60) / 2 - StatusBarHeight() / 2);
  // The own listening is closed for the call and marked for restoring.
  if (Net->Listening()) {
    Net->CloseServer();
    NetMenuListing->setChecked(false);
    NetRestoreListen = true;
  }
  if (!Net->Call(CallDlg->NetCallAddress->text(), CallPlaysLight, CallBoard8))
    ShowMessage(this, "СЕТЬ: Невозможно установить связь - ошибка открытия соединения.");
  // This restores listening as soon as Call returns.
  if (NetRestoreListen) RestoreListening();
  // The queued frames only run inside the event loop, and ShowBusyFrame ignores them once
  // BusyPictureRunning drops. The loop therefore pumps events, with no user input, until the panel
  // has stopped, then joins it and clears the last frame.
  panel.Terminate();
  while (BusyPictureRunning) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
  panel.WaitFor();
  Board->ClearBusyFrame();
  RepaintNow();
}

void TKantariForm::KanClientSocketError() {
  ShowMessage(this, "СЕТЬ: Невозможно установить связь - ошибка вызова оппонента.");
  if (NetRestoreListen) RestoreListening();
}

void TKantariForm::ShowSessionMenus(bool connected) {
  // Calling and listening are offered only when idle; disconnecting and messages only in a
  // session.
  NetMenuConnect->setEnabled(!connected);
  NetMenuListing->setEnabled(!connected);
  NetMenuDisconnect->setEnabled(connected);
  NetMenuSendMessage->setEnabled(connected);
}

// The own call connected: the conditions are those of the call dialog.
void TKantariForm::KanClientSocketConnect() {
  RestoreFromTray();
  // Read from the dialog's accepted choices. Example: black and 10x10 chosen give NetPlayDark 1
  // and NetBoard10 1.
  NetPlayDark = CallDlg->CallNetWhite->isChecked() ? 0 : 1;
  NetBoard10 = CallDlg->CallNetSize8->isChecked() ? 0 : 1;
  ShowSessionMenus(true);
}

void TKantariForm::KanServerSocketClientConnect() {
  // On the callee side the conditions were already set in ConfirmCall.
  RestoreFromTray();
  ShowSessionMenus(true);
}

// The caller's request: the callee plays the other colour on the caller's
// board size, if the user accepts within the dialog's 30 seconds.
void TKantariForm::ConfirmCall(const QString& callerName, bool callerPlaysLight, bool board8) {
  PlaySoundEffect("SOUND_CONNECT");
  CallerName = callerName;
  // Example: a caller playing light on 8x8 gives NetPlayDark 1 and NetBoard10 0, so the callee
  // plays dark on 8x8. The two texts are for the request dialog.
  NetPlayDark = callerPlaysLight ? 1 : 0;
  CallerColourText = callerPlaysLight ? "тёмными" : "светлыми";
  NetBoard10 = board8 ? 0 : 1;
  CallerSizeText = board8 ? "8 на 8" : "10 на 10";
  CentreOver(CallReq, this);
  // exec blocks until the user answers. The title changes only if the call was accepted and the
  // link still stands, but Answer is sent either way.
  const bool accepted = CallReq->exec() == QDialog::Accepted;
  if (accepted && Net->Connected()) setWindowTitle(Title + " + " + CallerName);
  Net->Answer(accepted);
}

void TKantariForm::CallAccepted() {
  // The caller's title shows the address typed in the call dialog.
  setWindowTitle(Title + " + " + CallDlg->NetCallAddress->text());
  PlaySoundEffect("SOUND_CONNECTED");
  DisableLocalControls();
  StartNetGame();
}

void TKantariForm::NetMenuDisconnectClick() {
  // The side is read before Disconnect. Only the callee side resumes listening here; the caller
  // side restores it through NetRestoreListen.
  const bool serverSide = Net->ServerSide();
  Net->Disconnect();
  if (serverSide) RestoreListening();
  EndNetSession(false);
}

// The common end of a session for disconnecting, a hung-up caller and sessionEnded; the board's
// position stays as it is.
void TKantariForm::EndNetSession(bool announce) {
  setWindowTitle(Title);
  ShowSessionMenus(false);
  if (announce) {
    PlaySoundEffect("SOUND_DISCONNECT");
    ShowMessage(this, "СЕТЬ: Оппонент покинул игру.");
  }
  StopNetGame();
  EnableLocalControls();
}

void TKantariForm::StopNetGame() {
  // With the game stopped the hourglass goes and the marks are redrawn for local play.
  NetGameRunning = false;
  SetScreenCursor(ScreenCursor::Default);
  UpdateMarks();
}

void TKantariForm::SetLocalControlsEnabled(bool enabled) {
  // If the options dialog is absent, only the hint item changes.
  HintItem->setEnabled(enabled);
  if (sideDlg_ != nullptr) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             sideDlg_->RadioButton1, sideDlg_->RadioButton2, sideDlg_->RadioButton3,
             sideDlg_->RadioButton4, sideDlg_->RadioButton7, sideDlg_->RadioButton8,
             sideDlg_->TrackBar1, sideDlg_->GroupBox1, sideDlg_->GroupBox2, sideDlg_->GroupBox3,
             sideDlg_->GroupBox6})
      control->setEnabled(enabled);
  }
}

void TKantariForm::DisableLocalControls() {
  SetLocalControlsEnabled(false);
  // History stays off throughout a network game.
  DisableHistoryItems();
}

void TKantariForm::EnableLocalControls() {
  SetLocalControlsEnabled(true);
  // History is re-evaluated rather than simply switched on.
  UpdateHistoryItems();
}

// The agreed game from its start, on the agreed board size; light moves first.
void TKantariForm::StartNetGame() {
  // Any computer search is dropped first, so its answer is never played on the new game.
  StopSearch();
  PeerMovePending = false;
  // The old cursor cell is redrawn before the cursor goes to cell 0,0.
  LastCursorX = CursorX;
  LastCursorY = CursorY;
  RedrawCell();
  CursorX = CursorY = 0;
  const int size = NetBoard10 ? 10 : 8;
  // The relayout, with its busy picture, runs only when the agreed size differs from the current
  // one.
  if (size != BoardSize) {
    BoardSize = size;
    SetCellGeometry();
    RepaintNow();
    Relayout();
  }
  // The options dialog's size buttons follow the agreed size.
  if (sideDlg_ != nullptr) {
    sideDlg_->RadioButton7->setChecked(BoardSize == 8);
    sideDlg_->RadioButton8->setChecked(BoardSize != 8);
  }
  NewGame();
  Browsing = false;
  UpdateMoveCounter();
  DrawBoard();
  RepaintNow();
  NetGameRunning = true;
  VersusComputer = false;
  // In a network game ComputerSide holds the local player's colour, and the peer moves only while
  // SideToMove differs from it. Example: NetPlayDark 1 makes it Dark, so the hourglass shows while
  // light, the peer, moves first. VersusComputer false keeps ComputerMove idle.
  ComputerSide = NetPlayDark ? Dark : Light;
  netGameOnBoard_ = true;
  UpdateMarks();
  DrawSelectionFrame();
  SetScreenCursor(SideToMove == ComputerSide ? ScreenCursor::Default : ScreenCursor::Hourglass);
}

// A move of the peer: played like a local move when it is the peer's turn,
// the cell is on the board and the move is legal; otherwise nothing happens.
void TKantariForm::ApplyPeerMove() {
  if (!PeerMovePending || !NetGameRunning || GameOver) return;
  // Coordinates from the peer are checked against the board before they are used as an index.
  if (PeerMoveX < 0 || PeerMoveY < 0 || PeerMoveX >= BoardSize || PeerMoveY >= BoardSize) return;
  const int index = CellIndex(GeometryFor(BoardSize), PeerMoveX, PeerMoveY);
  if (SideToMove == ComputerSide || !Variant.IsLegal(BoardStack[0], index, SideToMove, Opponent())) return;
  // The session is held while the move is played and animated.
  const NetSession::Hold hold(*Net);
  LastCursorX = CursorX;
  LastCursorY = CursorY;
  RedrawCell();
  PlayMoveSequence(index);
  // No SendMove here, so the peer's own move is not echoed back.
  AfterMove();
  DrawSelectionFrame();
}

void TKantariForm::NetMenuSendMessageClick() {
  // Already open: a new message is only appended to it.
  if (SendDlg->isVisible()) return;
  CentreOver(SendDlg, this);
  SendDlg->exec();
}

void TKantariForm::ReceiveText(const QString& text) {
  SendDlg->AppendReceived(text);
  PlaySoundEffect("SOUND_MESSAGE");
  // A received text opens the message dialog unless it is already open.
  NetMenuSendMessageClick();
}

// The board request: "pelwiz" typed into the main window.
void TKantariForm::FormKeyPress(QChar c) {
  // Each typed character is fed in; only the last character of the sequence goes on. The answer
  // comes back as boardReceived and is shown in RemoteField.
  if (!HiddenKeys.Feed(c)) return;
  if (NetGameRunning) Net->SendBoardRequest();
  else ShowMessage(this, "Сетевая игра не запущена.\rФункция не работает.", MessageKind::Information);
}

// Loading a game ends a session, if the user agrees.
bool TKantariForm::ConfirmLeavingNetGame() {
  // With no session it returns true at once. A "no" keeps the session and stops the load; a "yes"
  // disconnects as the menu does.
  if (!Net->Connected()) return true;
  if (!AskYesNo(this, "СЕТЬ: Вы хотите прервать сетевую игру?")) return false;
  NetMenuDisconnectClick();
  return true;
}
