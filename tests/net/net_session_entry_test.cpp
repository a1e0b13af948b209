// A session opened on a connected socket pair and fed the peer's reads
// directly: what it reports and what it answers, in both roles.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTcpSocket>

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
  }
  void TearDown() override { ::close(fds_[1]); }

  void Feed(const QList<QByteArray>& reads) {
    for (const QByteArray& read : reads) {
      session.ReceivePeerBytes(read);
      QCoreApplication::sendPostedEvents();
    }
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

INSTANTIATE_TEST_SUITE_P(
    Table, PeerBytes,
    testing::Values(
        EntryCase{"CalleeHandshakeAndMove", true, {"BB0HOST", "G", "M34"},
                  {"request HOST B 10", "start", "move 3 4"}, "Y"},
        EntryCase{"CallerHandshakeAndRestart", false, {"Y", "R", "M", "4"},
                  {"accepted", "start", "move 0 0"}, "G"},
        EntryCase{"MovesBeforeTheGameIgnored", true, {"M34", "BW8", "M34"}, {"request  W 8"}, "Y"},
        EntryCase{"SplitMessageIsTwoReads", false, {"Y", "M3", "4"}, {"accepted", "move 3 0"}, "G"},
        EntryCase{"LongReadIsCutIntoReadsOfTheLimit", true, {Long},
                  {QString("text of %1").arg(NetSession::ReadLimit - 1)}, ""}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST_F(PairedSession, SecondConnectionIsRefusedWhileASessionIsOpen) {
  ASSERT_TRUE(session.OpenSession(socket_, true));
  QTcpSocket other;
  EXPECT_FALSE(session.OpenSession(&other, true));
  EXPECT_FALSE(session.OpenSession(&other, false));
  EXPECT_TRUE(session.ServerSide());
  EXPECT_EQ(session.phase(), NetSession::Phase::CalleeWaiting);
}

}  // namespace
