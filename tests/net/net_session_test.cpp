// The session against a real peer over loopback: the handshake in both
// roles, both dispatch tables, busy answers, ends of the session, and what
// a hostile peer can and cannot do.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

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
                    RequestCase{"Cyrillic", "BW8\xcf\xc5\xd2\xdf", "callRequest ПЕТЯ W 8"},
                    RequestCase{"LineBreaksAreSpaces", "BW8A\r\nB\t", "callRequest A  B  W 8"}),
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
        DispatchCase{"GarbageSwallowsTheRest", true, "?M34", {}, ""},
        DispatchCase{"BoardRequestsOfAReadAnsweredOnce", true, "FFFM34F", {"move 3 4"}, StartText8},
        DispatchCase{"RunOfRestartsIsOneNewGame", false, QByteArray(1000, 'R'), {"startGame"}, ""}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// Commands that a state does not expect are ignored there. Before its call
// request a connection is no session: its texts, boards and board requests
// are ignored too; the board is shown only in the game.
TEST_F(Session, CommandsBeforeTheGameAreIgnored) {
  ASSERT_TRUE(session.Listen());
  ASSERT_TRUE(peer.Connect(session.ListeningPort()));
  ASSERT_TRUE(rec.WaitFor("calleeConnected"));
  for (const char* bytes : {"M34", "G", "R", "Tbefore", "F", "Dwb"}) {
    peer.Send(bytes);
    Settle(50);
  }
  EXPECT_EQ(rec.Take(), QStringList({"calleeConnected"}));
  EXPECT_EQ(session.phase(), NetSession::Phase::CalleeWaiting);
  peer.Send("BW8PEER");
  ASSERT_TRUE(rec.WaitFor("callRequest PEER W 8"));
  peer.Send("Tasking");
  ASSERT_TRUE(rec.WaitFor("text asking"));
  session.Answer(true);
  ASSERT_TRUE(peer.WaitFor("Y"));
  peer.Send("F");
  Settle();
  EXPECT_EQ(peer.Take(), "Y");
  peer.Send("G");
  ASSERT_TRUE(rec.WaitFor("startGame"));
  peer.Send("F");
  EXPECT_TRUE(peer.WaitFor(StartText8));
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
      first.Send("BW8FIRST");
      ASSERT_TRUE(r.WaitFor("callRequest FIRST W 8"));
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

// A connection that closes before its call request leaves quietly, and one
// that never sends it is dropped after the time a caller has; either way
// the next caller finds the copy free.
TEST_F(Session, ConnectionsThatNeverAskLeaveQuietly) {
  session.SetCallRequestTimeout(300);
  ASSERT_TRUE(session.Listen());
  ASSERT_TRUE(peer.Connect(session.ListeningPort()));
  ASSERT_TRUE(rec.WaitFor("calleeConnected"));
  peer.Close();
  ASSERT_TRUE(rec.WaitFor("ended quietly"));
  peer.Reset();
  rec.Take();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(peer.Connect(session.ListeningPort()));
  ASSERT_TRUE(rec.WaitFor("calleeConnected"));
  EXPECT_TRUE(peer.WaitClosed());
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_EQ(rec.Take(), QStringList({"calleeConnected", "ended quietly"}));
  EXPECT_FALSE(session.Connected());
  TestPeer next;
  ASSERT_TRUE(next.Connect(session.ListeningPort()));
  EXPECT_TRUE(rec.WaitFor("calleeConnected"));
  next.Send("BW8NEXT");
  EXPECT_TRUE(rec.WaitFor("callRequest NEXT W 8"));
  // The request stopped the clock: the caller is not dropped while asked.
  Settle(400);
  EXPECT_TRUE(session.Connected());
  EXPECT_FALSE(next.closed);
}

// After "A" or "N" the call is over at once: a "Y" after it, in the same
// read or later, starts nothing.
TEST_F(Session, CallIsOverAfterBusyOrRefusal) {
  for (const char* answer : {"A", "N"}) {
    for (bool sameRead : {true, false}) {
      SCOPED_TRACE(std::string(answer) + (sameRead ? " Y in the same read" : " Y later"));
      CallPeer();
      peer.Take();
      peer.Send(sameRead ? QByteArray(answer) + "Y" : QByteArray(answer));
      ASSERT_TRUE(rec.WaitFor(answer[0] == 'A' ? "calleeBusy" : "callRefused"));
      EXPECT_FALSE(session.Connected());
      if (!sameRead && peer.Connected()) peer.Send("Y");
      EXPECT_TRUE(peer.WaitClosed());
      Settle();
      EXPECT_FALSE(rec.events.contains("callAccepted"));
      EXPECT_TRUE(peer.received.isEmpty());
      peer.Reset();
      rec.Take();
    }
  }
}

TEST_F(Session, TextsGoOutCutToTheLimit) {
  CalleeInGame();
  session.SendText(QString(NetSession::TextLimit + 100, QChar(0x0416)));
  EXPECT_TRUE(peer.WaitFor("T" + QByteArray(NetSession::TextLimit, '\xc6')));
}

TEST_F(Session, CallsAnIPv6AddressInBracketsWithItsPort) {
  QTcpServer v6;
  if (!v6.listen(QHostAddress::LocalHostIPv6, 0)) GTEST_SKIP() << "no IPv6 loopback here";
  QTcpSocket* accepted = nullptr;
  QObject::connect(&v6, &QTcpServer::newConnection, [&] { accepted = v6.nextPendingConnection(); });
  ASSERT_TRUE(session.Call(QString("[::1]:%1").arg(v6.serverPort()), true, true));
  EXPECT_TRUE(rec.WaitFor("callConnected"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return accepted != nullptr && accepted->bytesAvailable() >= 3; }, 15000));
  EXPECT_TRUE(accepted->readAll().startsWith("BW8"));
}

// Whether this program was built with AddressSanitizer (gcc and clang).
constexpr bool RunsUnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// The resident set of this process in kilobytes.
long ResidentKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// A peer in the game that floods board requests and never reads what it is
// sent: the answers waiting for it stay within the limit (this copy stops
// reading the peer), the process does not grow with the flood, and once
// the peer reads again the game goes on.
TEST_F(Session, BoardRequestFloodFromAPeerThatNeverReadsStaysBounded) {
  // The copy's end of the connection is accepted here so that its send
  // buffer can be made small (and the answers back up soon); the flood comes
  // from a plain socket that is never read.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const int flooder = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(flooder, 0);
  const int small = 4096;
  ::setsockopt(flooder, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ::setsockopt(flooder, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(quint16(server.serverPort()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(flooder, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  ASSERT_TRUE(server.waitForNewConnection(5000));
  QTcpSocket* mine = server.nextPendingConnection();
  mine->setParent(&session);
  mine->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, small);
  QObject::connect(&session, &NetSession::callRequest, &session, [this] { session.Answer(true); });
  ASSERT_TRUE(session.OpenSession(mine, true));
  ASSERT_EQ(::send(flooder, "BW8FLOOD", 8, 0), 8);
  ASSERT_TRUE(rec.WaitFor("callRequest FLOOD W 8"));
  ASSERT_EQ(::send(flooder, "G", 1, 0), 1);
  ASSERT_TRUE(rec.WaitFor("startGame"));
  ::fcntl(flooder, F_SETFL, ::fcntl(flooder, F_GETFL) | O_NONBLOCK);

  // Small sends, each mostly taken as a read of its own, so that answers
  // pile up; the flood goes on until the copy has stopped reading it for
  // half a second.
  const long before = ResidentKb();
  // Once they have, large sends fill the system's buffers quickly.
  const QByteArray small16(16, 'F'), large(64 * 1024, 'F');
  const qint64 boardMessage = 1 + 8 * 8;
  qint64 sent = 0, largestQueue = 0, stalledSince = -1;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    const QByteArray& chunk = largestQueue > NetSession::OutputLimit ? large : small16;
    const ssize_t n = ::send(flooder, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      stalledSince = -1;
    } else if (stalledSince < 0) {
      stalledSince = clock.elapsed();
    } else if (clock.elapsed() - stalledSince > 500 && largestQueue > NetSession::OutputLimit) {
      break;
    }
    QCoreApplication::processEvents();
    largestQueue = std::max(largestQueue, mine->bytesToWrite());
  }
  const long grown = ResidentKb() - before;
  RecordProperty("flood_bytes_sent", std::to_string(sent));
  RecordProperty("rss_growth_kb", std::to_string(grown));
  // The answers waiting for the peer reached the limit and stayed within it.
  EXPECT_GT(largestQueue, NetSession::OutputLimit);
  EXPECT_LE(largestQueue, NetSession::OutputLimit + boardMessage);
  // AddressSanitizer keeps freed blocks in quarantine (up to 256 MB), so the
  // process's size says nothing there; the bounded queue above still does.
  if (!RunsUnderAddressSanitizer()) {
    EXPECT_LT(grown, 8 * 1024) << "kilobytes";
  }
  // The peer reads again: the copy reads it again and hears its move behind
  // the flood.
  char buffer[4096];
  bool moveSent = false;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    while (::recv(flooder, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    if (!moveSent) moveSent = ::send(flooder, "M34", 3, MSG_NOSIGNAL) == 3;
    return rec.events.contains("move 3 4");
  }, 15000));
  ::close(flooder);
  EXPECT_TRUE(rec.WaitFor("ended announced"));
}

// The server stops accepting while the process has no descriptor left for
// a connection, without spinning, and accepts again when it has.
TEST_F(Session, AcceptErrorsPauseAndAcceptingResumes) {
  ASSERT_TRUE(session.Listen());
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit saved = limit;
  const int caller = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(quint16(session.ListeningPort()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(caller, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  // No descriptor left (the next one would be the lowest free number): the
  // connection waits in the system's queue.
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  limit.rlim_cur = rlim_t(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  rusage start{};
  ::getrusage(RUSAGE_SELF, &start);
  Settle(1000);
  rusage end{};
  ::getrusage(RUSAGE_SELF, &end);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  const auto micros = [](const timeval& t) { return qint64(t.tv_sec) * 1000000 + t.tv_usec; };
  const qint64 cpu = micros(end.ru_utime) - micros(start.ru_utime) + micros(end.ru_stime) - micros(start.ru_stime);
  RecordProperty("cpu_us_while_out_of_descriptors", std::to_string(cpu));
  EXPECT_LT(cpu, 300000) << "microseconds of processor time in one second";
  EXPECT_FALSE(session.Connected());
  // Descriptors again: the waiting caller is taken.
  EXPECT_TRUE(rec.WaitFor("calleeConnected"));
  ::close(caller);
  EXPECT_TRUE(rec.WaitFor("ended quietly"));
}

}  // namespace
