// A session opened on a connected socket pair and fed the peer's reads
// directly: what it reports and what it answers, in both roles.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include "board.h"
#include "net_session.h"

namespace {

struct EntryCase {
  const char* name;
  bool callee;
  QList<QByteArray> reads;
  QStringList events;
  QByteArray replies;  // after the caller's request
};

class PairedSession : public testing::Test {
 protected:
  void SetUp() override {
    BoardSize = 8;
    BoardStack[0] = StartBoard(8);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    socket_ = new QTcpSocket(&session);
    ASSERT_TRUE(socket_->setSocketDescriptor(fds_[0]));
    QObject::connect(&session, &NetSession::callRequest, [this](const QString& name, bool light, bool b8) {
      events << QString("request %1 %2 %3").arg(name, light ? "W" : "B", b8 ? "8" : "10");
      session.Answer(true);
    });
    QObject::connect(&session, &NetSession::startGame, [this] { events << "start"; });
    QObject::connect(&session, &NetSession::callAccepted, [this] { events << "accepted"; });
    QObject::connect(&session, &NetSession::peerMove,
                     [this](int x, int y) { events << QString("move %1 %2").arg(x).arg(y); });
    QObject::connect(&session, &NetSession::textReceived,
                     [this](const QString& t) { events << QString("text of %1").arg(t.size()); });
    QObject::connect(&session, &NetSession::sessionEnded,
                     [this](bool announce) { events << (announce ? "ended announced" : "ended quietly"); });
  }
  void TearDown() override {
    if (fds_[1] >= 0) ::close(fds_[1]);
  }

  void Feed(const QList<QByteArray>& reads) {
    for (const QByteArray& read : reads) {
      session.ReceivePeerBytes(read);
      Pump();
    }
  }
  // Lets the session handle what waits, one read per pass of the event loop.
  void Pump() {
    for (int pass = 0; pass < 100 && session.InputWaiting(); ++pass) QCoreApplication::sendPostedEvents();
  }
  QByteArray Replies() {
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fds_[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) bytes.append(buffer, n);
    return bytes;
  }

  NetSession session;
  QTcpSocket* socket_ = nullptr;
  QStringList events;
  int fds_[2] = {-1, -1};
};

class PeerBytes : public PairedSession, public testing::WithParamInterface<EntryCase> {};

TEST_P(PeerBytes, AreDispatchedAsReadsOfTheConnection) {
  const EntryCase& c = GetParam();
  ASSERT_TRUE(session.OpenSession(socket_, c.callee));
  QByteArray replies = Replies();
  if (!c.callee) {
    EXPECT_TRUE(replies.startsWith("BW8"));
    replies.clear();
  }
  Feed(c.reads);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(replies + Replies(), c.replies);
}

const QByteArray Long = "T" + QByteArray(NetSession::ReadLimit, 'x');
const QByteArray StartBoardReply = "D" + QByteArray(27, '+') + "wb" + QByteArray(6, '+') + "bw" + QByteArray(27, '+');

INSTANTIATE_TEST_SUITE_P(
    Table, PeerBytes,
    testing::Values(
        EntryCase{"CalleeHandshakeAndMove", true, {"BB0HOST", "G", "M34"},
                  {"request HOST B 10", "start", "move 3 4"}, "Y"},
        EntryCase{"CallerHandshakeAndRestart", false, {"Y", "R", "M", "4"},
                  {"accepted", "start", "move 0 0"}, "G"},
        EntryCase{"MovesBeforeTheGameIgnored", true, {"M34", "BW8", "M34"}, {"request  W 8"}, "Y"},
        EntryCase{"SplitMessageIsTwoReads", false, {"Y", "M3", "4"}, {"accepted", "move 3 0"}, "G"},
        EntryCase{"LongReadIsCutIntoReadsOfTheLimit", true, {"BW8X", Long},
                  {"request X W 8", QString("text of %1").arg(NetSession::ReadLimit - 1)}, "Y"},
        // Before its request a connection is no session: texts, boards and
        // board requests are ignored; the board is shown only in the game.
        EntryCase{"TextsAndBoardsWaitForTheRequest", true, {"Thi", "Dwb", "F", "BW8X", "Tok", "F"},
                  {"request X W 8", "text of 2"}, "Y"},
        EntryCase{"BoardRequestsOncePerReadInTheGame", false, {"F", "Y", "FFF", "FM34F"},
                  {"accepted", "move 3 4"}, "G" + StartBoardReply + StartBoardReply},
        EntryCase{"RunOfRestartsIsOneNewGame", false, {"Y", QByteArray(30000, 'R'), "RRM34R"},
                  {"accepted", "start", "start", "move 3 4", "start"}, "G"},
        EntryCase{"ControlCharactersInTheNameAreSpaces", true, {"BW8A\r\nB\x01"}, {"request A  B  W 8"}, "Y"},
        EntryCase{"BusyEndsTheCall", false, {"AY", "Y"}, {}, ""},
        EntryCase{"RefusalEndsTheCall", false, {"N", "Y", "M34"}, {}, ""}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// A move in progress holds the peer: its messages and its leaving wait and
// then come in order.
TEST_F(PairedSession, HeldMessagesAndLeavingWaitAndComeInOrder) {
  ASSERT_TRUE(session.OpenSession(socket_, true));
  Feed({"BW8X", "G"});
  events.clear();
  {
    const NetSession::Hold hold(session);
    session.ReceivePeerBytes("M34");
    session.ReceivePeerBytes("Thi");
    ::close(fds_[1]);
    fds_[1] = -1;
    QTest::qWait(100);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(session.Connected());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Connected(); }, 5000));
  EXPECT_EQ(events, QStringList({"move 3 4", "text of 2", "ended announced"}));
}

// The own move is not sent when a restart of the peer came while it was
// being made, whether already read or still unread on the connection; an R
// inside a text is no restart.
TEST_F(PairedSession, MoveIsNotSentWhenThePeerRestartedMeanwhile) {
  ASSERT_TRUE(session.OpenSession(socket_, false));
  Feed({"Y"});
  Replies();
  events.clear();
  {
    const NetSession::Hold hold(session);
    session.ReceivePeerBytes("TRR");
    session.SendMove(2, 3);
    EXPECT_EQ(Replies(), "M23");
    ASSERT_EQ(::send(fds_[1], "M55R", 4, 0), 4);
    session.SendMove(3, 4);
    EXPECT_EQ(Replies(), "");
  }
  Pump();
  EXPECT_EQ(events, QStringList({"text of 2", "move 5 5", "start"}));
  session.SendMove(3, 4);
  EXPECT_EQ(Replies(), "M34");
}

TEST_F(PairedSession, SecondConnectionIsRefusedWhileASessionIsOpen) {
  ASSERT_TRUE(session.OpenSession(socket_, true));
  QTcpSocket other;
  EXPECT_FALSE(session.OpenSession(&other, true));
  EXPECT_FALSE(session.OpenSession(&other, false));
  EXPECT_TRUE(session.ServerSide());
  EXPECT_EQ(session.phase(), NetSession::Phase::CalleeWaiting);
}

}  // namespace
