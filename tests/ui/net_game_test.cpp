// The main window in network play, against the other copy played by the
// test over loopback: the exact bytes the window sends, and what it shows.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_text.h"
#include "call_dlg.h"
#include "call_req.h"
#include "form_fixture.h"
#include "net_peer.h"
#include "net_session.h"
#include "remote_field.h"
#include "screen_cursor.h"
#include "send_dlg.h"
#include "text_codec.h"

namespace {

const char* const Left = "СЕТЬ: Оппонент покинул игру.";

class NetGame : public FormTest {
 protected:
  // Each window listens on a port of its own, free when the test starts.
  void SetUp() override {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::Any, 0));
    const int port = probe.serverPort();
    probe.close();
    Open(std::string(animate ? "anief=yes" : "anief=no") + "\n[net]\nport=" + std::to_string(port) + "\n");
    ASSERT_EQ(Port(), port);
    ASSERT_EQ(AnimationOn, animate);
  }
  void TearDown() override {
    SetScreenCursor(ScreenCursor::Default);
    FormTest::TearDown();
  }
  int Port() const { return form->Net->ListeningPort(); }

  // Closes the next modal window as its default answer and records its text.
  void AnswerNextModal(bool yes = true) {
    WhenModal([this, yes](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        shown << box->text();
        box->done(yes ? QMessageBox::Yes : QMessageBox::No);
      } else {
        shown << w->metaObject()->className();
        auto* dialog = static_cast<QDialog*>(w);
        if (yes) dialog->accept();
        else dialog->reject();
      }
    });
  }
  bool WaitShown(const QString& text) { return QTest::qWaitFor([&] { return shown.contains(text); }, 15000); }

  // The test peer calls the window with a request; the window's user answers.
  void PeerCalls(const QByteArray& request, bool accept) {
    WhenModal([this, accept](QWidget* w) {
      auto* req = qobject_cast<TCallReq*>(w);
      ASSERT_NE(req, nullptr);
      asked = req->ReqLabel->text() + " " + req->ReqLColor->text() + " " + req->ReqLSize->text();
      if (accept) req->accept();
      else req->reject();
    });
    ASSERT_TRUE(peer.Connect(Port()));
    peer.Send(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.received.isEmpty(); }, 15000));
  }
  // The window, called as dark on 8x8, plays the game; the peer moves first.
  void CalleeGame(const QByteArray& request = "BW8PEER") {
    PeerCalls(request, true);
    ASSERT_EQ(peer.Take(), "Y");
    peer.Send("G");
    ASSERT_TRUE(QTest::qWaitFor([] { return NetGameRunning; }, 15000));
  }
  // The window calls the peer through the call dialog.
  // With closeNext, the next modal window after the call dialog is answered too.
  void CallPeer(bool light, bool board8, const QString& address = "*", bool closeNext = false) {
    const int port = peer.Listen();
    WhenModal([=, this](QWidget* w) {
      auto* dlg = qobject_cast<TCallDlg*>(w);
      ASSERT_NE(dlg, nullptr);
      dlg->NetCallAddress->setText(address == "*" ? QString("127.0.0.1:%1").arg(port) : address);
      (light ? dlg->CallNetWhite : dlg->CallNetBlack)->setChecked(true);
      (board8 ? dlg->CallNetSize8 : dlg->CallNetSize10)->setChecked(true);
      dlg->accept();
      if (closeNext) AnswerNextModal();
    });
    form->NetMenuConnectClick();
  }
  void CallerGame(bool light = true, bool board8 = true) {
    CallPeer(light, board8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() >= 3; }, 15000));
    peer.Take();
    peer.Send("Y");
    ASSERT_TRUE(peer.WaitFor("G"));
    ASSERT_TRUE(QTest::qWaitFor([] { return NetGameRunning; }, 15000));
    peer.Take();
  }
  // The first legal move for the side to move, as (x, y).
  static QPoint AnyLegalMove() {
    const BoardGeometry& g = GeometryFor(BoardSize);
    for (int x = 0; x < g.size; ++x)
      for (int y = 0; y < g.size; ++y)
        if (Variant.IsLegal(BoardStack[0], CellIndex(g, x, y), SideToMove, Opponent())) return {x, y};
    return {-1, -1};
  }
  static QByteArray MoveBytes(QPoint p) { return QByteArray("M") + EncodeDigit(p.x()) + EncodeDigit(p.y()); }
  void ExpectMenus(bool connected) {
    EXPECT_EQ(form->NetMenuConnect->isEnabled(), !connected);
    EXPECT_EQ(form->NetMenuListing->isEnabled(), !connected);
    EXPECT_EQ(form->NetMenuDisconnect->isEnabled(), connected);
    EXPECT_EQ(form->NetMenuSendMessage->isEnabled(), connected);
  }

  // Closes every modal window that opens from now on, recording its class.
  void CloseEveryModal() {
    closer = std::make_unique<QTimer>();
    QObject::connect(closer.get(), &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown << modal->metaObject()->className();
        static_cast<QDialog*>(modal)->reject();
      }
    });
    closer->start(5);
  }

  TestPeer peer;
  QStringList shown;
  QString asked;  // what the incoming-call dialog showed
  bool animate = false;
  std::unique_ptr<QTimer> closer;
};

// A side's legal moves on a board, as (x, y), and the board after one of them.
QList<QPoint> LegalMoves(const Board& board, int side) {
  const BoardGeometry& g = GeometryFor(BoardSize);
  QList<QPoint> moves;
  for (int x = 0; x < g.size; ++x)
    for (int y = 0; y < g.size; ++y)
      if (Variant.IsLegal(board, CellIndex(g, x, y), side, side == Light ? Dark : Light)) moves << QPoint(x, y);
  return moves;
}
Board Played(Board board, QPoint p, int side) {
  const int index = CellIndex(GeometryFor(BoardSize), p.x(), p.y());
  board[index] = std::uint8_t(side);
  Variant.ApplyMove(board, index, side, side == Light ? Dark : Light);
  return board;
}

TEST_F(NetGame, CalleeAcceptsAndPlaysTheAgreedGame) {
  BoardSize = 8;
  PeerCalls("BB0PEER", true);
  EXPECT_EQ(asked, "\"PEER\" \"светлыми\" \"10 на 10\"");
  EXPECT_EQ(sounds.Count("SOUND_CONNECT"), 1);
  EXPECT_EQ(peer.Take(), "Y");
  EXPECT_EQ(form->windowTitle(), "Кантари + PEER");
  ExpectMenus(true);
  peer.Send("G");
  ASSERT_TRUE(QTest::qWaitFor([] { return NetGameRunning; }, 15000));
  EXPECT_EQ(BoardSize, 10);
  EXPECT_EQ(ComputerSide, Light);
  EXPECT_FALSE(VersusComputer);
  EXPECT_FALSE(form->HintItem->isEnabled());
  EXPECT_FALSE(sideDlg->RadioButton1->isEnabled());
  EXPECT_TRUE(sideDlg->RadioButton8->isChecked());
  EXPECT_EQ(CurrentScreenCursor(), ScreenCursor::Default);
  // The local user (light) moves first: its move goes out as M x y.
  const QPoint mine = AnyLegalMove();
  ClickCell(mine.x(), mine.y());
  EXPECT_TRUE(peer.WaitFor(MoveBytes(mine)));
  EXPECT_EQ(CurrentScreenCursor(), ScreenCursor::Hourglass);
  // A click on the peer's turn does nothing.
  const QPoint peers = AnyLegalMove();
  const Board before = BoardStack[0];
  ClickCell(peers.x(), peers.y());
  EXPECT_EQ(BoardStack[0], before);
  // The peer's move is played on the board.
  peer.Take();
  peer.Send(MoveBytes(peers));
  ASSERT_TRUE(QTest::qWaitFor([] { return SideToMove == Light; }, 15000));
  EXPECT_NE(BoardStack[0], before);
  EXPECT_EQ(BoardStack[0][CellIndex(Geometry10, peers.x(), peers.y())], Dark);
  EXPECT_EQ(PanelText(2), "Ход 2/2");
  EXPECT_EQ(CurrentScreenCursor(), ScreenCursor::Default);
}

TEST_F(NetGame, CallerSendsItsRequestAndStartsOnYes) {
  CallPeer(false, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() >= 3; }, 15000));
  EXPECT_EQ(peer.Take(), "BB8" + ToWindows1251(LocalComputerName()));
  EXPECT_TRUE(form->NetMenuListing->isChecked());
  EXPECT_TRUE(form->Net->Listening());
  ExpectMenus(true);
  EXPECT_FALSE(CallPlaysLight);
  peer.Send("Y");
  EXPECT_TRUE(peer.WaitFor("G"));
  peer.Take();
  ASSERT_TRUE(QTest::qWaitFor([] { return NetGameRunning; }, 15000));
  EXPECT_EQ(form->windowTitle(), QString("Кантари + ") + form->CallDlg->NetCallAddress->text());
  EXPECT_EQ(sounds.Count("SOUND_CONNECTED"), 1);
  EXPECT_EQ(ComputerSide, Dark);
  EXPECT_EQ(CurrentScreenCursor(), ScreenCursor::Hourglass);
  // The peer's R restarts; the local F2 sends R and restarts.
  const QPoint first = AnyLegalMove();
  peer.Send(MoveBytes(first));
  ASSERT_TRUE(QTest::qWaitFor([] { return GameRecord->count == 1; }, 15000));
  peer.Send("R");
  ASSERT_TRUE(QTest::qWaitFor([] { return GameRecord->count == 0; }, 15000));
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  form->NewGameItemClick();
  EXPECT_TRUE(peer.WaitFor("R"));
  EXPECT_TRUE(NetGameRunning);
}

struct EndCase {
  const char* name;
  QByteArray answer;
  const char* message;
};

class CallAnswered : public NetGame, public testing::WithParamInterface<EndCase> {};

TEST_P(CallAnswered, EndsTheCallWithItsMessage) {
  CallPeer(true, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() >= 3; }, 15000));
  AnswerNextModal();
  peer.Send(GetParam().answer);
  EXPECT_TRUE(WaitShown(GetParam().message));
  EXPECT_TRUE(peer.WaitClosed());
  ExpectMenus(false);
  EXPECT_EQ(form->windowTitle(), "Кантари");
  EXPECT_FALSE(NetGameRunning);
}

INSTANTIATE_TEST_SUITE_P(Answers, CallAnswered,
                         testing::Values(EndCase{"Refused", "N", "СЕТЬ: Оппонент отказал в игре."},
                                         EndCase{"Busy", "A", "СЕТЬ: Оппонент занят."}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

class FailingCall : public NetGame, public testing::WithParamInterface<EndCase> {};

TEST_P(FailingCall, ShowsItsMessageOnceAndListensAgain) {
  QString address = QString::fromLatin1(GetParam().answer);
  QTcpServer probe;  // a port nobody listens on
  probe.listen(QHostAddress::LocalHost, 0);
  address.replace("PORT", QString::number(probe.serverPort()));
  probe.close();
  CallPeer(true, true, address, true);
  EXPECT_TRUE(WaitShown(GetParam().message));
  Settle();
  EXPECT_EQ(shown.size(), 1);
  EXPECT_TRUE(form->NetMenuListing->isChecked());
  EXPECT_TRUE(form->Net->Listening());
  ExpectMenus(false);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingCall,
    testing::Values(EndCase{"EmptyName", "", "СЕТЬ: Невозможно установить связь - ошибка открытия соединения."},
                    EndCase{"NobodyListens", "127.0.0.1:PORT",
                            "СЕТЬ: Невозможно установить связь - ошибка вызова оппонента."}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(NetGame, CalleeTimeOutRefusesWithoutWaitingThirtySeconds) {
  WhenModal([](QWidget* w) {
    auto* req = qobject_cast<TCallReq*>(w);
    for (int tick = 0; tick < 300 && req->isVisible(); ++tick) req->ReqTimerTimer();
  });
  ASSERT_TRUE(peer.Connect(Port()));
  peer.Send("BW8PEER");
  EXPECT_TRUE(peer.WaitFor("N"));
  EXPECT_FALSE(form->Net->Connected());
  peer.Close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->NetMenuDisconnect->isEnabled(); }, 15000));
  EXPECT_EQ(form->windowTitle(), "Кантари");
  Settle();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(NetGame, CallerLeavingCloseTheIncomingCallDialogSilently) {
  WhenModal([this](QWidget*) { peer.Close(); });
  ASSERT_TRUE(peer.Connect(Port()));
  peer.Send("BW8PEER");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->NetMenuDisconnect->isEnabled(); }, 15000));
  Settle();
  EXPECT_FALSE(form->CallReq->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(peer.received.isEmpty());
  EXPECT_EQ(sounds.Count("SOUND_DISCONNECT"), 0);
}

TEST_F(NetGame, PeerLeavingMidGameIsAnnouncedAndGivesTheControlsBack) {
  CalleeGame();
  const Board board = BoardStack[0];
  AnswerNextModal();
  peer.Close();
  EXPECT_TRUE(WaitShown(Left));
  EXPECT_EQ(sounds.Count("SOUND_DISCONNECT"), 1);
  EXPECT_FALSE(NetGameRunning);
  EXPECT_TRUE(form->HintItem->isEnabled());
  EXPECT_TRUE(sideDlg->TrackBar1->isEnabled());
  EXPECT_EQ(CurrentScreenCursor(), ScreenCursor::Default);
  EXPECT_EQ(BoardStack[0], board);
  ExpectMenus(false);
}

// Legal moves are marked on the local player's turn only; a game that began
// over the network is never kept, even once the session has ended.
TEST_F(NetGame, MarksOnlyTheLocalTurnAndNeverKeepsTheGame) {
  form->ShowLegalItem->setChecked(true);
  CalleeGame();
  ASSERT_EQ(ComputerSide, Dark);
  EXPECT_TRUE(MarkedCells().empty());
  peer.Send(MoveBytes(AnyLegalMove()));
  ASSERT_TRUE(QTest::qWaitFor([] { return SideToMove == Dark; }, 15000));
  EXPECT_EQ(MarkedCells(), LegalMoves(BoardStack[0], BoardSize, Dark));
  const QPoint mine = AnyLegalMove();
  ClickCell(mine.x(), mine.y());
  ASSERT_EQ(SideToMove, Light);
  EXPECT_TRUE(MarkedCells().empty());
  AnswerNextModal();
  peer.Close();
  ASSERT_TRUE(WaitShown(Left));
  form->close();
  EXPECT_FALSE(QFile::exists(KeptGameFilePath()));
}

TEST_F(NetGame, LocalDisconnectIsSilentHereAndListensAgain) {
  CalleeGame();
  form->NetMenuDisconnectClick();
  EXPECT_TRUE(peer.WaitClosed());
  Settle();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(sounds.Count("SOUND_DISCONNECT"), 0);
  EXPECT_TRUE(form->Net->Listening());
  EXPECT_TRUE(form->NetMenuListing->isChecked());
  ExpectMenus(false);
}

TEST_F(NetGame, ThirdCopyGetsBusyInEitherRoleAndTheGameGoesOn) {
  for (bool callee : {true, false}) {
    SCOPED_TRACE(callee ? "callee" : "caller");
    if (callee) CalleeGame();
    else CallerGame();
    TestPeer third;
    ASSERT_TRUE(third.Connect(Port()));
    EXPECT_TRUE(third.WaitFor("A"));
    third.Send("BW8THIRD");
    third.Close();
    Settle();
    EXPECT_TRUE(NetGameRunning);
    EXPECT_TRUE(form->Net->Connected());
    EXPECT_TRUE(shown.isEmpty());
    form->NetMenuDisconnectClick();
    ASSERT_TRUE(peer.WaitClosed());
    peer.Reset();
  }
}

TEST_F(NetGame, TextsOpenTheMessageWindowAsPlainText) {
  CalleeGame();
  WhenModal([this](QWidget* w) {
    auto* dlg = qobject_cast<TSendDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    shown << dlg->ResivedMessages->toPlainText();
    dlg->SendedMessages->setEditText("Ответ €漢");
    dlg->accept();
  });
  peer.Send("T<b>\xcf\xf0\xe8\xe2\xe5\xf2</b>");
  EXPECT_TRUE(peer.WaitFor("T\xce\xf2\xe2\xe5\xf2 \x88?")) << peer.received.toHex().toStdString();
  EXPECT_TRUE(shown.value(0).endsWith(">><b>Привет</b>"));
  EXPECT_EQ(sounds.Count("SOUND_MESSAGE"), 1);
  EXPECT_TRUE(form->SendDlg->ResivedMessages->toPlainText().endsWith("<<Ответ €漢"));
}

TEST_F(NetGame, BoardRequestByTheKeySequence) {
  // Without a game the sequence only says so.
  AnswerNextModal();
  for (QChar c : QString("pelhwizpelwi")) form->FormKeyPress(c);
  Settle(50);
  EXPECT_TRUE(shown.isEmpty());
  for (QChar c : QString("z")) form->FormKeyPress(c);
  EXPECT_TRUE(WaitShown("Сетевая игра не запущена.\nФункция не работает."));
  CallerGame();
  for (QChar c : QString("pePlwiz")) form->FormKeyPress(c);
  EXPECT_TRUE(peer.WaitFor("F"));
  peer.Take();
  // The peer asks for this board and shows its own.
  peer.Send("F");
  EXPECT_TRUE(peer.WaitFor("D" + QByteArray::fromStdString(BoardToText())));
  const QByteArray remote = "D" + QByteArray(64, 'b');
  peer.Send(remote);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->RemoteField->isVisible(); }, 15000));
  EXPECT_EQ(form->RemoteField->BoardText, remote);
}

TEST_F(NetGame, LoadingAsksBeforeEndingTheSession) {
  CalleeGame();
  form->FileDialogHook = [](bool) { return QString(); };
  AnswerNextModal(false);
  form->ListMenuLoadClick();
  EXPECT_EQ(shown.value(0), "СЕТЬ: Вы хотите прервать сетевую игру?");
  EXPECT_TRUE(NetGameRunning);
  AnswerNextModal(true);
  form->ListMenuLoadClick();
  EXPECT_TRUE(peer.WaitClosed());
  EXPECT_FALSE(NetGameRunning);
  EXPECT_EQ(shown.size(), 2);
}

TEST(NetStart, ListeningThatFailsDisablesTheNetworkMenu) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  QFile ini(SettingsFilePath());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(QString("[net]\nport=%1\n[options]\nanief=no\n").arg(taken.serverPort()).toLatin1());
  ini.close();
  TKantariForm form;
  EXPECT_FALSE(form.NetMenu->isEnabled());
  QFile::remove(SettingsFilePath());
}

// What a hostile peer sends in the middle of a game, with the peer to move.
struct HostileCase {
  const char* name;
  QByteArray bytes;
};

class Hostile : public NetGame, public testing::WithParamInterface<HostileCase> {};

TEST_P(Hostile, ChangesNothingAndShowsNothing) {
  CalleeGame();  // the window plays dark: light (the peer) is to move
  const Board board = BoardStack[0];
  peer.Send(GetParam().bytes);
  Settle(250);
  EXPECT_EQ(BoardStack[0], board);
  EXPECT_EQ(SideToMove, Light);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(form->RemoteField->isVisible() && GetParam().bytes[0] != 'D');
  EXPECT_TRUE(NetGameRunning);
  EXPECT_TRUE(peer.received.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Hostile,
    testing::Values(HostileCase{"Garbage", "qwerty\x01\xff"}, HostileCase{"MoveWithoutDigits", "M"},
                    HostileCase{"MoveWithOneDigit", "M3"}, HostileCase{"HexDigitsOffTheBoard", "MFF"},
                    HostileCase{"HexRowWrapsOntoALegalCell", "M3C"},
                    HostileCase{"OccupiedCell", "M33"}, HostileCase{"IllegalCell", "M00"},
                    HostileCase{"SecondCallRequest", "BW8AGAIN"}, HostileCase{"GoAgain", "G"},
                    HostileCase{"AnswersToACallNobodyMade", "YNA"},
                    HostileCase{"BoardOfWrongLength", "Dwbwb"},
                    HostileCase{"BoardTooLong", "D" + QByteArray(200, 'w')}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Moves out of turn, and bytes before the call request.
TEST_F(NetGame, OutOfTurnMovesAndBytesBeforeTheRequestAreIgnored) {
  ASSERT_TRUE(peer.Connect(Port()));
  peer.Send("M35");
  Settle();
  peer.Send("G");
  Settle();
  EXPECT_FALSE(NetGameRunning);
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  // A caller that leaves before its request was no session: nothing is said.
  peer.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->NetMenuDisconnect->isEnabled(); }, 15000));
  Settle();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(sounds.Count("SOUND_DISCONNECT"), 0);
  peer.Reset();
  CalleeGame();
  peer.Send(MoveBytes(AnyLegalMove()));
  ASSERT_TRUE(QTest::qWaitFor([] { return SideToMove == Dark; }, 15000));
  const Board board = BoardStack[0];
  // Light again, out of turn: ignored.
  SideToMove = Light;
  const QPoint again = AnyLegalMove();
  SideToMove = Dark;
  peer.Send(MoveBytes(again));
  Settle();
  EXPECT_EQ(BoardStack[0], board);
}

// Huge and empty texts: the window opens once, the log stays bounded.
TEST_F(NetGame, HugeAndEmptyTextsStayBounded) {
  CalleeGame();
  int opened = 0;
  std::function<void(QWidget*)> close = [&](QWidget* w) {
    ++opened;
    static_cast<QDialog*>(w)->reject();
  };
  WhenModal(close);
  peer.Send("T");
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 15000));
  EXPECT_TRUE(form->SendDlg->ResivedMessages->toPlainText().endsWith(">>"));
  WhenModal(close);
  peer.Send("T" + QByteArray(3 << 20, 'x'));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 2; }, 10000));
  Settle(500);
  const QString log = form->SendDlg->ResivedMessages->toPlainText();
  EXPECT_LT(log.size(), 2 * TSendDlg::MaxLineLength + 10);
  // The game still runs and hears the peer.
  const QPoint move = AnyLegalMove();
  peer.Send(MoveBytes(move));
  EXPECT_TRUE(QTest::qWaitFor([] { return SideToMove == Dark; }, 15000));
}

TEST_F(NetGame, LineBreaksInTheCallersNameAreShownAsSpaces) {
  PeerCalls("BW8ONE\r\nTWO", true);
  EXPECT_EQ(asked, "\"ONE  TWO\" \"тёмными\" \"8 на 8\"");
  EXPECT_EQ(form->windowTitle(), "Кантари + ONE  TWO");
}

// "A" ends the call at once: a "Y" the callee sends while "busy" is shown
// starts no game.
TEST_F(NetGame, YesAfterBusyStartsNothing) {
  CallPeer(true, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() >= 3; }, 15000));
  peer.Take();
  bool closed = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown << box->text();
    if (peer.Connected()) peer.Send("Y");
    QTest::qWait(200);
    box->done(QMessageBox::Ok);
    closed = true;
  });
  peer.Send("A");
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 15000));
  Settle();
  EXPECT_EQ(shown, QStringList({"СЕТЬ: Оппонент занят."}));
  EXPECT_FALSE(NetGameRunning);
  EXPECT_TRUE(peer.received.isEmpty());
  EXPECT_EQ(sounds.Count("SOUND_CONNECTED"), 0);
  ExpectMenus(false);
}

// Connections that never send a call request (a port scan, a stranger) open
// no window, read no board and leave without a word, also in a storm.
TEST_F(NetGame, ConnectionsWithoutACallRequestShowNothing) {
  CloseEveryModal();
  for (const QByteArray& bytes : {QByteArray("Thello"), QByteArray("F"), "D" + QByteArray(64, 'b')}) {
    ASSERT_TRUE(peer.Connect(Port()));
    peer.Send(bytes);
    Settle(100);
    peer.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->NetMenuDisconnect->isEnabled(); }, 15000));
    EXPECT_TRUE(peer.received.isEmpty());
    peer.Reset();
  }
  std::vector<std::unique_ptr<TestPeer>> storm;
  for (int i = 0; i < 5; ++i) {
    storm.push_back(std::make_unique<TestPeer>());
    ASSERT_TRUE(storm.back()->Connect(Port()));
    storm.back()->Close();
  }
  Settle(500);
  EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
  EXPECT_FALSE(form->RemoteField->isVisible());
  EXPECT_TRUE(form->SendDlg->ResivedMessages->toPlainText().isEmpty());
  EXPECT_EQ(sounds.Count("SOUND_DISCONNECT"), 0);
  ExpectMenus(false);
}

// A connection that never sends its call request does not keep the copy
// busy: it is dropped after the time-out, and the next caller is asked.
TEST_F(NetGame, CallerThatNeverAsksIsDroppedAndTheNextIsHeard) {
  form->Net->SetCallRequestTimeout(300);
  ASSERT_TRUE(peer.Connect(Port()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->NetMenuDisconnect->isEnabled(); }, 15000));
  EXPECT_TRUE(peer.WaitClosed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->NetMenuDisconnect->isEnabled(); }, 15000));
  Settle();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(peer.received.isEmpty());
  peer.Reset();
  CalleeGame();
  EXPECT_EQ(asked, "\"PEER\" \"тёмными\" \"8 на 8\"");
}

// A flood of restarts is one new game per read: the window answers a new
// connection at once.
TEST_F(NetGame, RestartFloodDoesNotDelayANewConnection) {
  CalleeGame();
  peer.Send(MoveBytes(AnyLegalMove()));
  ASSERT_TRUE(QTest::qWaitFor([] { return GameRecord->count == 1; }, 15000));
  int games = 0;
  QObject::connect(form->Net, &NetSession::startGame, [&] { ++games; });
  peer.Send(QByteArray(30000, 'R'));
  QElapsedTimer clock;
  clock.start();
  TestPeer third;
  ASSERT_TRUE(third.Connect(Port()));
  EXPECT_TRUE(third.WaitFor("A", 15000));
  RecordProperty("busy_answer_ms", std::to_string(clock.elapsed()));
  EXPECT_LT(clock.elapsed(), 5000);
  ASSERT_TRUE(QTest::qWaitFor([] { return GameRecord->count == 0; }, 15000));
  Settle();
  EXPECT_GE(games, 1);
  EXPECT_LE(games, 4);
  EXPECT_TRUE(NetGameRunning);
}

// The window with the flip animation on, as the game is played: the peer's
// messages wait until a move is made.
class AnimatedNetGame : public NetGame {
 protected:
  void SetUp() override {
    animate = true;
    NetGame::SetUp();
  }
  void TearDown() override {
    form->FrameShownHook = nullptr;
    NetGame::TearDown();
  }
  // Runs act once, between two frames of the next animation, letting the
  // window's event loop run there as it would on a real display.
  void BetweenFrames(std::function<void()> act) {
    fired = false;
    form->FrameShownHook = [this, act](int frame) {
      if (frame != 2 || fired) return;
      fired = true;
      act();
    };
  }
  bool fired = false;
};

TEST_F(AnimatedNetGame, PeersSecondMoveDuringTheAnimationIsIgnored) {
  CalleeGame();  // the window plays dark: the peer, light, moves first
  const QList<QPoint> opening = LegalMoves(StartBoard(8), Light);
  ASSERT_GE(opening.size(), 2);
  const Board peers = Played(StartBoard(8), opening[0], Light);
  BetweenFrames([&] {
    peer.Send(MoveBytes(opening[1]));
    QTest::qWait(100);
  });
  peer.Send(MoveBytes(opening[0]));
  ASSERT_TRUE(QTest::qWaitFor([] { return SideToMove == Dark && GameRecord->count >= 1; }, 15000));
  Settle(300);
  EXPECT_TRUE(fired);
  EXPECT_EQ(GameRecord->count, 1);
  EXPECT_EQ(PanelText(2), "Ход 1/1");
  EXPECT_EQ(BoardStack[0], peers);
  // The local player answers, and both boards agree.
  const QPoint answer = AnyLegalMove();
  ASSERT_NE(answer.x(), -1);
  ClickCell(answer.x(), answer.y());
  EXPECT_TRUE(peer.WaitFor(MoveBytes(answer)));
  EXPECT_EQ(BoardStack[0], Played(peers, answer, Dark));
}

// The peer presses F2 while the window's own move animates: the peer's
// board is then at the start, and the window's must be too. The restart
// may reach the window between frames or only when the move is shown.
class PeerRestartsMidMove : public AnimatedNetGame, public testing::WithParamInterface<bool> {};

TEST_P(PeerRestartsMidMove, LeavesBothBoardsAtTheStart) {
  CallerGame(true, true);  // the window plays light and moves first
  const QPoint mine = AnyLegalMove();
  BetweenFrames([&] {
    peer.Send("R");
    if (GetParam()) QTest::qWait(100);
  });
  ClickCell(mine.x(), mine.y());
  ASSERT_TRUE(fired);
  ASSERT_TRUE(QTest::qWaitFor([] { return GameRecord->count == 0; }, 15000));
  Settle(300);
  EXPECT_TRUE(peer.received.isEmpty()) << "the move of the game the peer left was sent";
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  EXPECT_EQ(SideToMove, Light);
  EXPECT_TRUE(NetGameRunning);
  // The new game goes on in step.
  ClickCell(mine.x(), mine.y());
  EXPECT_TRUE(peer.WaitFor(MoveBytes(mine)));
  EXPECT_EQ(GameRecord->count, 1);
}

INSTANTIATE_TEST_SUITE_P(Arrival, PeerRestartsMidMove, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "BetweenFrames" : "AfterTheFrames");
                         });

// A text that comes during the peer's move opens the message window only
// once the move is made and the turn handed on.
TEST_F(AnimatedNetGame, TextDuringAMoveWaitsForTheMove) {
  CalleeGame();
  bool modalDuringMove = false;
  BetweenFrames([&] {
    peer.Send("Thi");
    QTest::qWait(100);
    modalDuringMove = QApplication::activeModalWidget() != nullptr;
  });
  int countShown = -1, sideShown = 0;
  WhenModal([&](QWidget* w) {
    countShown = GameRecord->count;
    sideShown = SideToMove;
    static_cast<QDialog*>(w)->reject();
  });
  peer.Send(MoveBytes(AnyLegalMove()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return countShown != -1; }, 15000));
  EXPECT_TRUE(fired);
  EXPECT_FALSE(modalDuringMove);
  EXPECT_EQ(countShown, 1);
  EXPECT_EQ(sideShown, Dark);
  EXPECT_TRUE(form->SendDlg->ResivedMessages->toPlainText().endsWith(">>hi"));
}

}  // namespace
