// Play beyond the home network, on the loopback: listening on IPv6 and IPv4
// at once, calling an IPv6 address in brackets, the router's port mapping
// failing without a router (once, and without holding up the window), and
// the addresses offered to a friend.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "my_addr_dlg.h"
#include "net_session.h"
#include "port_mapper.h"

namespace {

bool HasIPv6Loopback() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// A fresh session listening on a free port; the ports it reported.
struct ListeningSession {
  NetSession session;
  QList<int> reported;
  ListeningSession() {
    QObject::connect(&session, &NetSession::listeningChanged, [this](int port) { reported << port; });
    session.SetPort(0, QString());
  }
};

TEST(DualStack, OneListeningSocketTakesCallsOverIPv6AndIPv4) {
  if (!HasIPv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
  ListeningSession listener;
  ASSERT_TRUE(listener.session.Listen());
  const int port = listener.session.ListeningPort();
  ASSERT_GT(port, 0);
  EXPECT_EQ(listener.reported, QList<int>{port});
  QSignalSpy callers(&listener.session, &NetSession::calleeConnected);
  QSignalSpy busy(&listener.session, &NetSession::busyAnswered);
  for (const QHostAddress& address : {QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QHostAddress::LocalHost)}) {
    QTcpSocket caller;
    caller.connectToHost(address, quint16(port));
    ASSERT_TRUE(caller.waitForConnected(3000)) << address.toString().toStdString();
    // The server's side of the connection is accepted from the event loop.
    QElapsedTimer clock;
    clock.start();
    while (callers.count() + busy.count() < (address.protocol() == QAbstractSocket::IPv6Protocol ? 1 : 2) &&
           clock.elapsed() < 3000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The first caller opened the session, the second was answered busy.
  EXPECT_EQ(callers.count(), 1);
  EXPECT_EQ(busy.count(), 1);
  listener.session.CloseServer();
  EXPECT_EQ(listener.reported, (QList<int>{port, 0}));
}

TEST(DualStack, BracketedIPv6AddressWithPortIsCalled) {
  if (!HasIPv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
  ListeningSession callee;
  ASSERT_TRUE(callee.session.Listen());
  NetSession caller;
  QSignalSpy connected(&caller, &NetSession::callConnected);
  QSignalSpy request(&callee.session, &NetSession::callRequest);
  ASSERT_TRUE(caller.Call(QString("[::1]:%1").arg(callee.session.ListeningPort()), true, true));
  EXPECT_TRUE(connected.wait(3000));
  EXPECT_TRUE(request.count() == 1 || request.wait(3000));
}

// No router: the IGD's address is a closed loopback port and the NAT-PMP
// gateway is the loopback, where nothing answers.
RouterLocation NoRouter() {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const int port = closed.serverPort();
  closed.close();
  return {100, QString("http://127.0.0.1:%1/rootDesc.xml").arg(port), QStringLiteral("127.0.0.1")};
}

TEST(PortMapping, WithoutARouterFailsOncePerEnablingAndNeverHoldsUpTheWindow) {
  PortMapper mapper;
  mapper.SetRouter(NoRouter());
  QSignalSpy failed(&mapper, &PortMapper::failed);
  QSignalSpy mapped(&mapper, &PortMapper::mapped);
  // The window's event loop must keep turning while the router is asked.
  qint64 longestGap = 0;
  QElapsedTimer sinceTick;
  sinceTick.start();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, sinceTick.restart());
  });
  tick.start(10);
  mapper.SetEnabled(true);
  mapper.SetPort(20650);
  ASSERT_TRUE(failed.wait(8000));
  EXPECT_EQ(failed.first().first().toInt(), 20650);
  EXPECT_LT(longestGap, 250);
  EXPECT_FALSE(mapper.Busy());
  EXPECT_FALSE(mapper.Mapping().has_value());
  // Listening stops and starts again (a call being placed): one request, no second report.
  mapper.SetPort(0);
  mapper.SetPort(20650);
  EXPECT_FALSE(failed.wait(3000));
  // Switched off and on again by the user: reported again.
  mapper.SetEnabled(false);
  mapper.SetEnabled(true);
  EXPECT_TRUE(failed.wait(8000));
  EXPECT_EQ(failed.count(), 2);
  EXPECT_EQ(mapped.count(), 0);
  QElapsedTimer stopping;
  stopping.start();
  mapper.Stop();
  EXPECT_LT(stopping.elapsed(), PortMapper::StopWaitMs + 500);
}

TEST(PortMapping, SwitchedOffItNeverAsks) {
  PortMapper mapper;
  mapper.SetRouter(NoRouter());
  QSignalSpy failed(&mapper, &PortMapper::failed);
  mapper.SetPort(20650);
  EXPECT_FALSE(failed.wait(1500));
  EXPECT_FALSE(mapper.Busy());
}

struct OfferCase {
  const char* name;
  QStringList own;
  int port;
  std::optional<RouterMapping> mapping;
  QStringList offered;
};

class Offered : public testing::TestWithParam<OfferCase> {};

TEST_P(Offered, AddressesAFriendCanCall) {
  const OfferCase& c = GetParam();
  QList<QHostAddress> own;
  for (const QString& text : c.own) own << QHostAddress(text);
  EXPECT_EQ(CallableAddresses(own, c.port, c.mapping), c.offered);
}

const RouterMapping Mapped{"UPnP", "11.22.33.1", 8173, 8173, 3600};
const RouterMapping BehindProviderNat{"NAT-PMP", "100.64.3.4", 8200, 8173, 7200};

INSTANTIATE_TEST_SUITE_P(
    Cases, Offered,
    testing::Values(
        // Home: loopback, private IPv4, link-local, unique-local and one global IPv6.
        OfferCase{"HomeWithIPv6",
                  {"127.0.0.1", "192.168.1.20", "::1", "fe80::1", "fd12:3456::7", "2a02:8108::42"},
                  8173, std::nullopt, {"[2a02:8108::42]:8173"}},
        OfferCase{"RouterMappedFirst", {"10.0.0.5", "2a02:8108::42"}, 8173, Mapped,
                  {"11.22.33.1:8173", "[2a02:8108::42]:8173"}},
        // The router's own outside address is the provider's: not offered.
        OfferCase{"CarrierGradeNat", {"192.168.0.2"}, 8173, BehindProviderNat, {}},
        OfferCase{"PublicIPv4OnTheComputer", {"172.20.0.1", "172.32.0.1"}, 9000, std::nullopt,
                  {"172.32.0.1:9000"}},
        OfferCase{"NotListening", {"2a02:8108::42"}, 0, Mapped, {}},
        OfferCase{"MappedIPv4Form", {"::ffff:11.22.33.9"}, 8173, std::nullopt, {}}),
    [](const testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

TEST(RouterStatus, SaysWhenTheRouterIsBehindTheProvidersNat) {
  EXPECT_TRUE(RouterStatusText(true, false, BehindProviderNat).contains("100.64.3.4"));
  EXPECT_FALSE(RouterStatusText(true, false, Mapped).contains("NAT"));
  EXPECT_NE(RouterStatusText(false, false, std::nullopt), RouterStatusText(true, false, std::nullopt));
}

}  // namespace
