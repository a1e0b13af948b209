#include "net_session.h"

#include <netdb.h>
#include <netinet/in.h>

#include <QHostInfo>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include "board.h"
#include "board_text.h"
#include "call_dlg.h"
#include "text_codec.h"

int ServicePort(const QString& service) {
  const QByteArray name = service.toLocal8Bit();
  const servent* entry = getservbyname(name.constData(), "tcp");
  return entry != nullptr ? ntohs(static_cast<std::uint16_t>(entry->s_port)) : 0;
}

QString LocalComputerName() { return QSysInfo::machineHostName().left(15); }

namespace {

bool UsablePort(int port) { return port >= 0 && port <= 65535; }

}  // namespace

NetSession::NetSession(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &NetSession::OnNewConnection);
}

NetSession::~NetSession() {
  // Closing quietly: the peer sees the connection drop, this side reports nothing.
  connected_ = false;
  for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->disconnect(this);
}

void NetSession::SetPort(int port, const QString& service) {
  port_ = service.isEmpty() ? port : ServicePort(service);
}

bool NetSession::Listen() {
  if (server_->isListening()) return true;
  if (!UsablePort(port_) || !server_->listen(QHostAddress::Any, quint16(port_))) return false;
  emit listeningChanged(server_->serverPort());
  return true;
}

bool NetSession::Listening() const { return server_->isListening(); }

int NetSession::ListeningPort() const { return server_->serverPort(); }

void NetSession::CloseServer() {
  const bool listening = server_->isListening();
  server_->close();
  if (listening) emit listeningChanged(0);
  if (serverSide_ && peer_ != nullptr) {
    Drop(peer_);
    peer_ = nullptr;
    connected_ = false;
    phase_ = Phase::Idle;
    ++session_;
  }
  DropOthers();
}

QTcpSocket* NetSession::Watch(QTcpSocket* socket) {
  socket->setReadBufferSize(ReadLimit);
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] { OnPeerDisconnected(socket); });
  return socket;
}

void NetSession::Drop(QTcpSocket* socket) {
  if (socket == nullptr) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void NetSession::DropOthers() {
  for (const QPointer<QTcpSocket>& socket : others_) Drop(socket);
  others_.clear();
}

void NetSession::BeginSession(QTcpSocket* socket, bool serverSide, Phase phase) {
  ++session_;
  pending_.clear();
  peer_ = socket;
  serverSide_ = serverSide;
  connected_ = true;
  phase_ = phase;
}

// Accepting: the first caller while no session is open starts one; every
// further connection, in either role, is answered busy and then only read
// and dropped until it closes.
void NetSession::OnNewConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    if (!OpenSession(socket, true)) {
      Watch(socket);
      others_.append(socket);
      emit busyAnswered();
      if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->write("A");
        socket->flush();
      }
    }
  }
}

bool NetSession::Call(const QString& address, bool playLight, bool board8) {
  const std::optional<CallAddress> to = ParseCallAddress(address, port_);
  if (!to || to->port < 1 || to->port > 65535) return false;
  const int port = to->port;
  const QHostInfo host = QHostInfo::fromName(to->host);
  if (host.error() != QHostInfo::NoError || host.addresses().isEmpty()) return false;
  if (client_ != nullptr) Drop(client_);
  callPlaysLight_ = playLight;
  callBoard8_ = board8;
  client_ = new QTcpSocket(this);
  QTcpSocket* socket = client_;
  connect(socket, &QTcpSocket::connected, this, &NetSession::OnClientConnected);
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
    if (socket == client_) OnClientError();
  });
  phase_ = Phase::Calling;
  // By name, so that the socket tries each address the name has in turn
  // (IPv6 and IPv4): a name whose first address cannot be reached still
  // connects by the next.
  socket->connectToHost(to->host, quint16(port));
  return true;
}

void NetSession::OnClientError() {
  if (phase_ != Phase::Calling) return;
  phase_ = Phase::Idle;
  Drop(client_);
  client_ = nullptr;
  emit callFailed();
}

void NetSession::OnClientConnected() {
  QTcpSocket* socket = client_;
  client_ = nullptr;
  socket->disconnect(this);
  OpenSession(socket, false);
}

bool NetSession::OpenSession(QTcpSocket* socket, bool serverSide) {
  // A caller that gets through while the own call is still connecting is busy.
  const bool free = phase_ == Phase::Idle || (!serverSide && phase_ == Phase::Calling);
  if (!free) return false;
  Watch(socket);
  BeginSession(socket, serverSide, serverSide ? Phase::CalleeWaiting : Phase::CallerWaiting);
  if (serverSide) {
    emit calleeConnected();
    return true;
  }
  const int session = session_;
  emit callConnected();
  if (session != session_) return true;
  QByteArray request("B");
  request += callPlaysLight_ ? 'W' : 'B';
  request += callBoard8_ ? '8' : '0';
  request += ToWindows1251(LocalComputerName());
  SendToPeer(request);
  return true;
}

void NetSession::Disconnect() {
  connected_ = false;
  if (serverSide_) {
    CloseServer();
  } else {
    Drop(peer_);
  }
  peer_ = nullptr;
  phase_ = Phase::Idle;
  ++session_;
  pending_.clear();
}

void NetSession::Answer(bool accept) {
  if (phase_ != Phase::CalleeAnswering || !connected_) return;
  if (accept) {
    SendToPeer("Y");
    phase_ = Phase::CalleeAccepted;
    return;
  }
  SendToPeer("N");
  // The refused caller's connection stays open until it closes it, but it
  // is no longer the session: its data is dropped from now on.
  connected_ = false;
  phase_ = Phase::Idle;
  ++session_;
  pending_.clear();
  others_.append(peer_);
  refused_ = peer_;
  peer_ = nullptr;
}

void NetSession::OnPeerDisconnected(QTcpSocket* socket) {
  socket->disconnect(this);
  socket->deleteLater();
  if (socket == peer_) {
    const bool announce = connected_;
    const bool answering = phase_ == Phase::CalleeAnswering;
    peer_ = nullptr;
    connected_ = false;
    phase_ = Phase::Idle;
    ++session_;
    pending_.clear();
    if (answering) emit callerLeft();
    else emit sessionEnded(announce);
    return;
  }
  others_.removeAll(socket);
  others_.removeAll(nullptr);
  // The refused caller closed: its session's remains go, unless another
  // session has begun meanwhile.
  if (socket == refused_) {
    refused_ = nullptr;
    if (phase_ == Phase::Idle) emit sessionEnded(false);
  }
}

void NetSession::SendToPeer(const QByteArray& message) {
  if (peer_ == nullptr) return;
  peer_->write(message);
  peer_->flush();
}

void NetSession::SendMove(int x, int y) {
  SendToPeer(QByteArray("M") + EncodeDigit(x) + EncodeDigit(y));
}

void NetSession::SendText(const QString& text) { SendToPeer("T" + ToWindows1251(text)); }

// One read of the session's connection is one unit of dispatch. It is
// handled from the event loop rather than inside the socket's own signal,
// so that a window opened by a message still sees the connection's next
// reads. Reads of any other connection are dropped.
void NetSession::OnReadyRead(QTcpSocket* socket) {
  const QByteArray data = socket->read(ReadLimit);
  if (socket == peer_) ReceivePeerBytes(data);
}

void NetSession::ReceivePeerBytes(const QByteArray& data) {
  if (peer_ == nullptr) return;
  const int session = session_;
  for (qsizetype at = 0; at < data.size(); at += ReadLimit) {
    pending_.push_back(data.mid(at, ReadLimit));
    QMetaObject::invokeMethod(
        this, [this, session] { if (session == session_) DispatchNext(); }, Qt::QueuedConnection);
  }
}

void NetSession::DispatchNext() {
  if (pending_.empty()) return;
  QByteArray data = pending_.front();
  pending_.pop_front();
  Dispatch(data);
}

// Messages have no framing. After a message of fixed length the rest of the
// read is the next message; T and B take the rest of the read as text.
void NetSession::Dispatch(QByteArray data) {
  const int session = session_;
  while (!data.isEmpty() && session == session_) data.remove(0, HandleCommand(data));
}

qsizetype NetSession::HandleCommand(const QByteArray& data) {
  const qsizetype size = data.size();
  const bool waiting = !serverSide_ && phase_ == Phase::CallerWaiting;
  switch (data[0]) {
    case 'B':
      if (serverSide_ && phase_ == Phase::CalleeWaiting) HandleCallRequest(data);
      return size;
    case 'Y':
      if (waiting) {
        SendToPeer("G");
        phase_ = Phase::InGame;
        emit callAccepted();
      }
      return 1;
    case 'N':
      if (waiting) emit callRefused();
      return 1;
    case 'A':
      if (waiting) emit calleeBusy();
      return 1;
    case 'G':
    case 'R': {
      // G at the callee that accepted; R there in its place, or in the game.
      const bool accepted = serverSide_ && phase_ == Phase::CalleeAccepted;
      if (accepted || (data[0] == 'R' && phase_ == Phase::InGame)) {
        phase_ = Phase::InGame;
        emit startGame();
      }
      return 1;
    }
    case 'M': {
      const int x = DecodeDigit(size > 1 ? data[1] : '\0');
      const int y = DecodeDigit(size > 2 ? data[2] : '\0');
      if (phase_ == Phase::InGame) emit peerMove(x, y);
      return std::min<qsizetype>(3, size);
    }
    case 'T':
      emit textReceived(FromWindows1251(data.mid(1)));
      return size;
    case 'F':
      AnswerBoardRequest();
      return 1;
    case 'D': {
      const qsizetype length = std::min<qsizetype>(1 + BoardSize * BoardSize, size);
      emit boardReceived(data.left(length));
      return length;
    }
    default:
      return size;
  }
}

// B, then the caller's colour ("W" light, anything else dark), the size
// ("8", anything else 10x10) and its name.
void NetSession::HandleCallRequest(const QByteArray& data) {
  phase_ = Phase::CalleeAnswering;
  const bool callerPlaysLight = data.size() > 1 && data[1] == 'W';
  const bool board8 = data.size() > 2 && data[2] == '8';
  const QString name = FromWindows1251(data.mid(3, CallerNameLimit));
  emit callRequest(name, callerPlaysLight, board8);
}

void NetSession::AnswerBoardRequest() { SendToPeer("D" + QByteArray::fromStdString(BoardToText())); }
