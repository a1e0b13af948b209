// The session against a real peer over loopback: the handshake in both
// roles, both dispatch tables, busy answers, ends of the session, and what
// a hostile peer can and cannot do.
#include <gtest/gtest.h>

#include <QStringList>

#include "board.h"
#include "net_peer.h"
#include "net_session.h"

namespace {

// Every signal of the session as one line of text, in order.
class Recorder {
 public:
  explicit Recorder(NetSession& s) {
    auto add = [this](const QString& e) { events << e; };
    QObject::connect(&s, &NetSession::callConnected, [add] { add("callConnected"); });
    QObject::connect(&s, &NetSession::callFailed, [add] { add("callFailed"); });
    QObject::connect(&s, &NetSession::calleeConnected, [add] { add("calleeConnected"); });
    QObject::connect(&s, &NetSession::busyAnswered, [add] { add("busyAnswered"); });
    QObject::connect(&s, &NetSession::callRequest, [add](const QString& name, bool light, bool b8) {
      add(QString("callRequest %1 %2 %3").arg(name).arg(light ? "W" : "B").arg(b8 ? "8" : "10"));
    });
    QObject::connect(&s, &NetSession::callAccepted, [add] { add("callAccepted"); });
    QObject::connect(&s, &NetSession::callRefused, [add] { add("callRefused"); });
    QObject::connect(&s, &NetSession::calleeBusy, [add] { add("calleeBusy"); });
    QObject::connect(&s, &NetSession::startGame, [add] { add("startGame"); });
    QObject::connect(&s, &NetSession::peerMove, [add](int x, int y) { add(QString("move %1 %2").arg(x).arg(y)); });
    QObject::connect(&s, &NetSession::textReceived, [add](const QString& t) { add("text " + t); });
    QObject::connect(&s, &NetSession::boardReceived, [add](const QByteArray& b) { add("board " + QString::fromLatin1(b)); });
    QObject::connect(&s, &NetSession::callerLeft, [add] { add("callerLeft"); });
    QObject::connect(&s, &NetSession::sessionEnded, [add](bool a) { add(a ? "ended announced" : "ended quietly"); });
  }
  bool WaitFor(const QString& e) { return QTest::qWaitFor([&] { return events.contains(e); }, 15000); }
  QStringList Take() {
    QStringList r = events;
    events.clear();
    return r;
  }
  QStringList events;
};

class Session : public testing::Test {
 protected:
  void SetUp() override {
    BoardSize = 8;
    BoardStack[0] = StartBoard(8);
    session.SetPort(0, QString());
  }
  // The session calls the test peer and waits for its B.
  void CallPeer(bool light = true, bool board8 = true) {
    const int port = peer.Listen();
    ASSERT_TRUE(session.Call(QString("127.0.0.1:%1").arg(port), light, board8));
    ASSERT_TRUE(rec.WaitFor("callConnected"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() >= 3; }, 15000));
  }
  void CallerInGame() {
    CallPeer();
    peer.Take();
    peer.Send("Y");
    ASSERT_TRUE(peer.WaitFor("G"));
    ASSERT_TRUE(rec.WaitFor("callAccepted"));
    peer.Take();
    rec.Take();
  }
  // The test peer calls the session, which answers `accept` on its request.
  void PeerCalls(const QByteArray& request = "BW8PEER", bool accept = true) {
    ASSERT_TRUE(session.Listen());
    QObject::connect(&session, &NetSession::callRequest, &session,
                     [this, accept] { session.Answer(accept); });
    ASSERT_TRUE(peer.Connect(session.ListeningPort()));
    ASSERT_TRUE(rec.WaitFor("calleeConnected"));
    peer.Send(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.received.isEmpty(); }, 15000));
  }
  void CalleeInGame() {
    PeerCalls();
    ASSERT_EQ(peer.Take(), "Y");
    peer.Send("G");
    ASSERT_TRUE(rec.WaitFor("startGame"));
    rec.Take();
  }

  NetSession session;
  Recorder rec{session};
  TestPeer peer;
};

TEST_F(Session, CallerSendsItsConditionsAndNameThenGoOnYes) {
  CallPeer(false, false);
  const QByteArray name = LocalComputerName().toLatin1();
  EXPECT_LE(name.size(), 15);
  EXPECT_EQ(peer.Take(), "BB0" + name);
  EXPECT_TRUE(session.Connected());
  EXPECT_FALSE(session.ServerSide());
  peer.Send("Y");
  EXPECT_TRUE(peer.WaitFor("G"));
  EXPECT_EQ(rec.events, QStringList({"callConnected", "callAccepted"}));
}

TEST_F(Session, CalleeReadsTheRequestAndAnswers) {
  PeerCalls("BW8" + QByteArray(40, 'N'), true);
  EXPECT_EQ(peer.Take(), "Y");
  EXPECT_EQ(rec.events, QStringList({"calleeConnected", "callRequest " + QString(31, 'N') + " W 8"}));
  EXPECT_TRUE(session.ServerSide());
}

struct RequestCase {
  const char* name;
  QByteArray request;
  const char* event;
};

class CallRequest : public Session, public testing::WithParamInterface<RequestCase> {};

TEST_P(CallRequest, IsReadByItsRules) {
  PeerCalls(GetParam().request, false);
  EXPECT_EQ(peer.Take(), "N");
  EXPECT_EQ(rec.events.value(1), GetParam().event);
  EXPECT_FALSE(session.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CallRequest,
    testing::Values(RequestCase{"DarkTen", "BB0HOST", "callRequest HOST B 10"},
                    RequestCase{"LightEight", "BW8X", "callRequest X W 8"},
                    RequestCase{"OtherBytes", "Bw9A", "callRequest A B 10"},
                    RequestCase{"Short", "B", "callRequest  B 10"},
                    RequestCase{"Cyrillic", "BW8\xcf\xc5\xd2\xdf", "callRequest ПЕТЯ W 8"}),
    [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// One read of the peer in a running game and what the session makes of it.
struct DispatchCase {
  const char* name;
  bool callee;
  QByteArray input;
  QStringList events;
  QByteArray reply;
};

class Dispatch : public Session, public testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, ActsOnTheCommandsOfTheRole) {
  const DispatchCase& c = GetParam();
  if (c.callee) CalleeInGame();
  else CallerInGame();
  peer.Send(c.input);
  Settle();
  EXPECT_EQ(rec.events, c.events);
  EXPECT_EQ(peer.received, c.reply);
  EXPECT_TRUE(session.Connected());
}

const QByteArray StartText8 = "D" + QByteArray(27, '+') + "wb" + QByteArray(6, '+') + "bw" + QByteArray(27, '+');

INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    testing::Values(
        DispatchCase{"CallerMove", false, "M34", {"move 3 4"}, ""},
        DispatchCase{"CalleeMove", true, "M97", {"move 9 7"}, ""},
        DispatchCase{"HexDigitsDecoded", true, "MAF", {"move 10 15"}, ""},
        DispatchCase{"MissingDigitsAreZero", true, "M", {"move 0 0"}, ""},
        DispatchCase{"OtherDigitsAreZero", true, "Mz5", {"move 0 5"}, ""},
        DispatchCase{"CallerRestart", false, "R", {"startGame"}, ""},
        DispatchCase{"CalleeRestart", true, "R", {"startGame"}, ""},
        DispatchCase{"Text", false, "THello", {"text Hello"}, ""},
        DispatchCase{"EmptyText", true, "T", {"text "}, ""},
        DispatchCase{"TextTakesTheRest", true, "TM34R", {"text M34R"}, ""},
        DispatchCase{"BoardRequest", false, "F", {}, StartText8},
        DispatchCase{"Board", true, StartText8, {"board " + QString::fromLatin1(StartText8)}, ""},
        DispatchCase{"ShortBoard", true, "Dwb", {"board Dwb"}, ""},
        DispatchCase{"CalleeIgnoresYNA", true, "YNA", {}, ""},
        DispatchCase{"CallerIgnoresYNAInGame", false, "YNA", {}, ""},
        DispatchCase{"CallerIgnoresBAndG", false, "G", {}, ""},
        DispatchCase{"SecondRequestIgnored", true, "BW8AGAIN", {}, ""},
        DispatchCase{"Garbage", true, "xyz\x01\xff", {}, ""},
        DispatchCase{"MergedMoves", true, "M34M56", {"move 3 4", "move 5 6"}, ""},
        DispatchCase{"MoveThenText", false, "M34Thi", {"move 3 4", "text hi"}, ""},
        DispatchCase{"BoardThenMove", true, StartText8 + "M23",
                     {"board " + QString::fromLatin1(StartText8), "move 2 3"}, ""},
        DispatchCase{"RequestThenRestart", false, "FR", {"startGame"}, StartText8},
        DispatchCase{"GarbageSwallowsTheRest", true, "?M34", {}, ""}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// Commands that a state does not expect are ignored there.
TEST_F(Session, CommandsBeforeTheGameAreIgnored) {
  ASSERT_TRUE(session.Listen());
  ASSERT_TRUE(peer.Connect(session.ListeningPort()));
  ASSERT_TRUE(rec.WaitFor("calleeConnected"));
  peer.Send("M34");
  Settle();
  peer.Send("G");
  Settle();
  peer.Send("R");
  Settle();
  peer.Send("Tbefore");
  Settle();
  peer.Send("F");
  ASSERT_TRUE(peer.WaitFor(StartText8));
  EXPECT_EQ(rec.events, QStringList({"calleeConnected", "text before"}));
  EXPECT_EQ(session.phase(), NetSession::Phase::CalleeWaiting);
}

TEST_F(Session, CallerHearsNoAndBusyOnlyWhileWaiting) {
  CallPeer();
  peer.Take();
  peer.Send("M34");
  Settle();
  peer.Send("N");
  EXPECT_TRUE(rec.WaitFor("callRefused"));
  EXPECT_EQ(rec.events, QStringList({"callConnected", "callRefused"}));
}

TEST_F(Session, BusyAnswerToAFurtherConnectionInEitherRole) {
  for (bool callee : {true, false}) {
    SCOPED_TRACE(callee ? "callee" : "caller");
    NetSession s;
    Recorder r(s);
    s.SetPort(0, QString());
    ASSERT_TRUE(s.Listen());
    TestPeer first;
    if (callee) {
      ASSERT_TRUE(first.Connect(s.ListeningPort()));
    } else {
      ASSERT_TRUE(s.Call(QString("127.0.0.1:%1").arg(first.Listen()), true, true));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Connected(); }, 15000));
    TestPeer third;
    ASSERT_TRUE(third.Connect(s.ListeningPort()));
    EXPECT_TRUE(third.WaitFor("A"));
    EXPECT_TRUE(r.WaitFor("busyAnswered"));
    // Its data is dropped and its leaving changes nothing.
    third.Send("BW8THIRD");
    Settle();
    third.Close();
    Settle();
    EXPECT_TRUE(s.Connected());
    EXPECT_EQ(s.BusyConnections(), 0);
    EXPECT_FALSE(r.events.join(",").contains("callRequest THIRD"));
    EXPECT_FALSE(r.events.join(",").contains("ended"));
    // The session itself still works.
    first.Send("Tstill here");
    EXPECT_TRUE(r.WaitFor("text still here"));
  }
}

TEST_F(Session, PeerLeavingEndsTheSessionWithAnnouncement) {
  CalleeInGame();
  peer.Close();
  EXPECT_TRUE(rec.WaitFor("ended announced"));
  EXPECT_FALSE(session.Connected());
  EXPECT_EQ(session.phase(), NetSession::Phase::Idle);
}

TEST_F(Session, CallerLeavingWhileAskedIsNoSessionEnd) {
  ASSERT_TRUE(session.Listen());
  bool answered = false;
  QObject::connect(&session, &NetSession::callRequest, &session, [&] {
    peer.Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rec.events.contains("callerLeft"); }, 15000));
    session.Answer(false);
    answered = true;
  });
  ASSERT_TRUE(peer.Connect(session.ListeningPort()));
  peer.Send("BW8GONE");
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 15000));
  Settle();
  EXPECT_EQ(rec.events.filter("ended").size(), 0);
  EXPECT_TRUE(rec.events.contains("callerLeft"));
  EXPECT_TRUE(peer.received.isEmpty());
}

TEST_F(Session, RefusedCallerIsNoLongerTheSession) {
  PeerCalls("BW8OLD", false);
  EXPECT_EQ(peer.Take(), "N");
  peer.Send("Tignored");
  Settle();
  EXPECT_FALSE(rec.events.join(",").contains("text"));
  // A new caller starts a session of its own; the old one's leaving is
  // then nothing to it.
  TestPeer second;
  ASSERT_TRUE(second.Connect(session.ListeningPort()));
  EXPECT_TRUE(rec.WaitFor("calleeConnected"));
  peer.Close();
  Settle();
  EXPECT_FALSE(rec.events.join(",").contains("ended"));
  EXPECT_TRUE(session.Connected());
  second.Send("BB0NEW");
  EXPECT_TRUE(second.WaitFor("N"));
  second.Close();
  EXPECT_TRUE(rec.WaitFor("ended quietly"));
}

TEST_F(Session, LocalDisconnectIsQuietAndTheCalleeListensAgain) {
  CalleeInGame();
  session.Disconnect();
  EXPECT_TRUE(peer.WaitClosed());
  Settle();
  EXPECT_TRUE(rec.events.isEmpty());
  EXPECT_FALSE(session.Listening());
  EXPECT_TRUE(session.Listen());
}

struct CallFailure {
  const char* name;
  QString address;
  bool opens;  // false: refused at once; true: fails later
};

class FailedCall : public Session, public testing::WithParamInterface<CallFailure> {};

TEST_P(FailedCall, IsReportedTheRightWay) {
  QString address = GetParam().address;
  if (address.contains("%1")) {
    QTcpServer probe;  // a port nobody listens on
    probe.listen(QHostAddress::LocalHost, 0);
    address = address.arg(probe.serverPort());
  }
  EXPECT_EQ(session.Call(address, true, true), GetParam().opens);
  if (GetParam().opens) EXPECT_TRUE(rec.WaitFor("callFailed"));
  else Settle(50);
  EXPECT_EQ(rec.events.size(), GetParam().opens ? 1 : 0);
  EXPECT_FALSE(session.Connected());
}

INSTANTIATE_TEST_SUITE_P(Calls, FailedCall,
                         testing::Values(CallFailure{"EmptyName", "", false},
                                         CallFailure{"UnknownHost", "NO-SUCH-HOST.invalid", false},
                                         CallFailure{"PortZero", "127.0.0.1:0", false},
                                         CallFailure{"PortTooBig", "127.0.0.1:70000", false},
                                         CallFailure{"PortNotANumber", "127.0.0.1:x", false},
                                         CallFailure{"NobodyListens", "127.0.0.1:%1", true}),
                         [](const testing::TestParamInfo<CallFailure>& info) { return info.param.name; });

TEST(NetSettings, ServiceNamesComeFromTheServicesDatabase) {
  EXPECT_EQ(ServicePort(""), 0);
  EXPECT_EQ(ServicePort("no-such-service-here"), 0);
  // /etc/services names ssh on 22 on every Debian system.
  if (ServicePort("ssh") == 0) GTEST_SKIP() << "no services database";
  EXPECT_EQ(ServicePort("ssh"), 22);
  NetSession s;
  s.SetPort(8173, "ssh");
  EXPECT_EQ(s.Port(), 22);
  s.SetPort(8174, "");
  EXPECT_EQ(s.Port(), 8174);
}

TEST(NetSettings, UnusablePortsDoNotListen) {
  for (int port : {-1, 65536, 99999}) {
    NetSession s;
    s.SetPort(port, "");
    EXPECT_FALSE(s.Listen()) << port;
  }
}

TEST_F(Session, FloodIsReadInBoundedPieces) {
  CalleeInGame();
  QStringList texts;
  QObject::connect(&session, &NetSession::textReceived, [&](const QString& t) { texts << t; });
  const QByteArray huge = "T" + QByteArray(1 << 20, 'x');
  peer.Send(huge);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 15000));
  Settle(500);
  peer.Send("M34");
  // The rest of the flood after its first piece is no command: dropped.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rec.events.contains("move 3 4"); }, 20000));
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0].size(), NetSession::ReadLimit - 1);
}

}  // namespace
