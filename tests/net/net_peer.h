// The other copy of the game, played by a test over loopback: a real
// QTcpServer/QTcpSocket pair that records every byte it receives.
#pragma once

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

class TestPeer {
 public:
  // Listens on a free loopback port, as a copy waiting for calls.
  int Listen() {
    server_ = std::make_unique<QTcpServer>();
    EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
    QObject::connect(server_.get(), &QTcpServer::newConnection, [this] {
      if (QTcpSocket* s = server_->nextPendingConnection()) Adopt(s);
    });
    return server_->serverPort();
  }
  // Calls a copy listening on the port.
  bool Connect(int port) {
    auto* s = new QTcpSocket;
    Adopt(s);
    s->connectToHost(QHostAddress::LocalHost, quint16(port));
    return QTest::qWaitFor([s] { return s->state() == QAbstractSocket::ConnectedState; }, 15000);
  }
  bool WaitConnected() { return QTest::qWaitFor([this] { return Connected(); }, 15000); }
  bool Connected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }
  // Waits until the bytes received so far equal `expected`.
  bool WaitFor(const QByteArray& expected, int ms = 5000) {
    (void)QTest::qWaitFor([&] { return received.size() >= expected.size(); }, ms);
    return received == expected;
  }
  // Waits until the other side has closed the connection.
  bool WaitClosed() { return QTest::qWaitFor([this] { return closed; }, 15000); }
  void Send(const QByteArray& bytes) {
    socket_->write(bytes);
    socket_->flush();
  }
  void Close() {
    if (socket_) socket_->disconnectFromHost();
  }
  // Forgets the connection, as a fresh copy that has not called yet.
  void Reset() {
    if (socket_) socket_->abort();
    socket_.reset();
    server_.reset();
    received.clear();
    closed = false;
  }
  QByteArray Take() {
    QByteArray r = received;
    received.clear();
    return r;
  }
  ~TestPeer() {
    if (socket_) socket_->abort();
  }

  QByteArray received;
  bool closed = false;

 private:
  void Adopt(QTcpSocket* s) {
    socket_.reset(s);
    QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received += s->readAll(); });
    QObject::connect(s, &QTcpSocket::disconnected, [this] { closed = true; });
  }
  std::unique_ptr<QTcpServer> server_;
  std::unique_ptr<QTcpSocket> socket_;
};

// Lets the event loop run a little, for things that must NOT happen.
inline void Settle(int ms = 150) { QTest::qWait(ms); }
