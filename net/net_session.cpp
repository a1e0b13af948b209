#include "net_session.h"

#include <netdb.h>
#include <netinet/in.h>

#include <QHostInfo>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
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

NetSession::NetSession(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), callRequestTimer_(new QTimer(this)) {
  server_->setListenBacklogSize(ListenBacklog);
  connect(server_, &QTcpServer::newConnection, this, &NetSession::OnNewConnection);
  connect(server_, &QTcpServer::acceptError, this, &NetSession::OnAcceptError);
  callRequestTimer_->setSingleShot(true);
  connect(callRequestTimer_, &QTimer::timeout, this, [this] { Queue(TimedOut); });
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
    EndSessionState();
  }
  DropOthers();
}

// The server stops accepting on an error (out of descriptors, say); it
// tries again after a pause rather than at once.
void NetSession::OnAcceptError() {
  server_->pauseAccepting();
  QTimer::singleShot(AcceptRetryMs, this, [this] {
    if (server_->isListening()) server_->resumeAccepting();
  });
}

QTcpSocket* NetSession::Watch(QTcpSocket* socket) {
  socket->setReadBufferSize(ReadLimit);
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] { OnPeerDisconnected(socket); });
  // Reading that waited for the peer to take this copy's answers goes on.
  connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
    if (socket == peer_) ReadPeer();
  });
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
  pendingBytes_ = 0;
  peer_ = socket;
  serverSide_ = serverSide;
  connected_ = true;
  phase_ = phase;
  if (serverSide) callRequestTimer_->start(callRequestTimeout_);
}

void NetSession::EndSessionState() {
  peer_ = nullptr;
  connected_ = false;
  phase_ = Phase::Idle;
  ++session_;
  pending_.clear();
  pendingBytes_ = 0;
  callRequestTimer_->stop();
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
  if (serverSide_) {
    CloseServer();
  } else {
    Drop(peer_);
  }
  EndSessionState();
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
  QTcpSocket* caller = peer_;
  const bool gone = caller == nullptr || caller->state() != QAbstractSocket::ConnectedState;
  EndSessionState();
  if (gone) {
    // It has left already (its leaving waited behind the answer): the
    // session's remains go now.
    if (caller != nullptr) caller->deleteLater();
    emit sessionEnded(false);
    return;
  }
  others_.append(caller);
  refused_ = caller;
}

// The peer's leaving waits behind what it sent before, and for a move in
// progress, like its messages.
void NetSession::OnPeerDisconnected(QTcpSocket* socket) {
  if (socket == peer_) {
    socket->disconnect(this);
    Queue(Left);
    return;
  }
  socket->disconnect(this);
  socket->deleteLater();
  others_.removeAll(socket);
  others_.removeAll(nullptr);
  // The refused caller closed: its session's remains go, unless another
  // session has begun meanwhile.
  if (socket == refused_) {
    refused_ = nullptr;
    if (phase_ == Phase::Idle) emit sessionEnded(false);
  }
}

// Only a peer that had become a session is announced: the caller's callee,
// or a caller whose call the user accepted. A connection that closes
// before or while its request is answered leaves quietly.
void NetSession::PeerLeft() {
  QTcpSocket* socket = peer_;
  const bool announce = connected_ && (!serverSide_ || phase_ == Phase::CalleeAccepted || phase_ == Phase::InGame);
  const bool answering = phase_ == Phase::CalleeAnswering;
  EndSessionState();
  if (socket != nullptr) socket->deleteLater();
  if (answering) emit callerLeft();
  else emit sessionEnded(announce);
}

// A caller that has not sent its request in time is dropped, so that it
// cannot keep the copy busy for every other caller.
void NetSession::CallRequestTimedOut() {
  if (!serverSide_ || phase_ != Phase::CalleeWaiting) return;
  QTcpSocket* socket = peer_;
  EndSessionState();
  Drop(socket);
  emit sessionEnded(false);
}

void NetSession::SendToPeer(const QByteArray& message) {
  if (peer_ == nullptr || peer_->state() != QAbstractSocket::ConnectedState) return;
  peer_->write(message);
  peer_->flush();
}

// A restart of the peer that came while this move was being made was sent
// before the peer could see the move: the move belongs to a game the peer
// has left, and the restart about to be handled clears it here too. So it
// is not sent, and both boards start the new game alike.
void NetSession::SendMove(int x, int y) {
  TakeUnreadInput();
  if (RestartWaiting()) return;
  SendToPeer(QByteArray("M") + EncodeDigit(x) + EncodeDigit(y));
}

void NetSession::SendText(const QString& text) { SendToPeer("T" + ToWindows1251(text.left(TextLimit))); }

// Reads of the session's connection wait their turn in order; reads of any
// other connection are dropped.
void NetSession::OnReadyRead(QTcpSocket* socket) {
  if (socket == peer_) ReadPeer();
  else socket->readAll();
}

// Reading waits while much of the peer's input waits to be handled (a move
// in progress) or while the peer does not take what it is sent; the
// socket's bounded buffer then fills and the system holds the rest back.
bool NetSession::ReadingWaits() const {
  return pendingBytes_ >= InputLimit || (peer_ != nullptr && peer_->bytesToWrite() > OutputLimit);
}

void NetSession::ReadPeer() {
  if (peer_ == nullptr || ReadingWaits() || peer_->bytesAvailable() <= 0) return;
  ReceivePeerBytes(peer_->read(ReadLimit));
}

void NetSession::TakeUnreadInput() {
  if (peer_ == nullptr) return;
  ReadPeer();
  if (peer_ != nullptr && !ReadingWaits() && peer_->state() == QAbstractSocket::ConnectedState)
    peer_->waitForReadyRead(0);
}

void NetSession::ReceivePeerBytes(const QByteArray& data) {
  if (peer_ == nullptr) return;
  for (qsizetype at = 0; at < data.size(); at += ReadLimit) Queue(Read, data.mid(at, ReadLimit));
}

void NetSession::Queue(Kind kind, const QByteArray& data) {
  pending_.push_back({kind, data});
  pendingBytes_ += data.size();
  ScheduleNext();
}

// One thing of the peer is handled per pass of the event loop, so a flood
// of reads leaves room for the window and for other connections.
void NetSession::ScheduleNext() {
  if (nextScheduled_ || holds_ > 0 || pending_.empty()) return;
  nextScheduled_ = true;
  QMetaObject::invokeMethod(this, &NetSession::HandleNext, Qt::QueuedConnection);
}

void NetSession::HandleNext() {
  nextScheduled_ = false;
  if (holds_ > 0 || pending_.empty()) return;
  Incoming next = std::move(pending_.front());
  pending_.pop_front();
  pendingBytes_ -= next.data.size();
  // Scheduled first: a window opened by this message still sees the rest.
  ScheduleNext();
  switch (next.kind) {
    case Read: Dispatch(next.data); break;
    case Left: PeerLeft(); break;
    case TimedOut: CallRequestTimedOut(); break;
  }
  ReadPeer();
}

void NetSession::Release() {
  if (--holds_ == 0) ScheduleNext();
}

namespace {

// The length of the message at the start of a read. Messages have no
// framing: after a message of fixed length the rest of the read is the next
// message; B and T take the rest of the read as text, and an unknown
// command swallows the rest. A run of R is one restart.
qsizetype MessageLength(QByteArrayView data) {
  const qsizetype size = data.size();
  switch (data[0]) {
    case 'Y': case 'N': case 'A': case 'G': case 'F': return 1;
    case 'R': {
      qsizetype run = 1;
      while (run < size && data[run] == 'R') ++run;
      return run;
    }
    case 'M': return std::min<qsizetype>(3, size);
    case 'D': return std::min<qsizetype>(1 + BoardSize * BoardSize, size);
    default: return size;
  }
}

}  // namespace

bool NetSession::RestartWaiting() const {
  if (phase_ != Phase::InGame) return false;
  for (const Incoming& item : pending_) {
    if (item.kind != Read) continue;
    const QByteArrayView data(item.data);
    for (qsizetype at = 0; at < data.size(); at += MessageLength(data.sliced(at)))
      if (data[at] == 'R') return true;
  }
  return false;
}

// A read is handled message by message while the session lasts. Board
// requests are answered once per read, however many it holds.
void NetSession::Dispatch(const QByteArray& data) {
  const int session = session_;
  bool boardSent = false;
  const QByteArrayView read(data);
  for (qsizetype at = 0; at < read.size() && session == session_;) {
    const QByteArrayView message = read.sliced(at, MessageLength(read.sliced(at)));
    at += message.size();
    if (message[0] == 'F') {
      // Only a session in its game is shown the board.
      if (boardSent || phase_ != Phase::InGame) continue;
      boardSent = true;
      AnswerBoardRequest();
      continue;
    }
    HandleCommand(message);
  }
}

void NetSession::HandleCommand(QByteArrayView message) {
  const bool waiting = !serverSide_ && phase_ == Phase::CallerWaiting;
  // Texts and boards count from the call request on: a connection that has
  // not asked for a game cannot open windows.
  const bool requested = !serverSide_ || phase_ != Phase::CalleeWaiting;
  switch (message[0]) {
    case 'B':
      if (serverSide_ && phase_ == Phase::CalleeWaiting) HandleCallRequest(message);
      return;
    case 'Y':
      if (waiting) {
        SendToPeer("G");
        phase_ = Phase::InGame;
        emit callAccepted();
      }
      return;
    case 'N':
    case 'A':
      // The call is over at once: nothing the callee sends after counts.
      if (!waiting) return;
      Disconnect();
      if (message[0] == 'N') emit callRefused();
      else emit calleeBusy();
      return;
    case 'G':
    case 'R': {
      // G at the callee that accepted; R there in its place, or in the game.
      const bool accepted = serverSide_ && phase_ == Phase::CalleeAccepted;
      if (accepted || (message[0] == 'R' && phase_ == Phase::InGame)) {
        phase_ = Phase::InGame;
        emit startGame();
      }
      return;
    }
    case 'M': {
      const int x = DecodeDigit(message.size() > 1 ? message[1] : '\0');
      const int y = DecodeDigit(message.size() > 2 ? message[2] : '\0');
      if (phase_ == Phase::InGame) emit peerMove(x, y);
      return;
    }
    case 'T':
      if (requested) emit textReceived(FromWindows1251(message.sliced(1).toByteArray()));
      return;
    case 'D':
      if (requested) emit boardReceived(message.toByteArray());
      return;
    default:
      return;
  }
}

// B, then the caller's colour ("W" light, anything else dark), the size
// ("8", anything else 10x10) and its name, whose control characters (line
// breaks, say) are shown as spaces.
void NetSession::HandleCallRequest(QByteArrayView data) {
  callRequestTimer_->stop();
  phase_ = Phase::CalleeAnswering;
  const bool callerPlaysLight = data.size() > 1 && data[1] == 'W';
  const bool board8 = data.size() > 2 && data[2] == '8';
  QString name = FromWindows1251(data.toByteArray().mid(3, CallerNameLimit));
  for (QChar& c : name)
    if (!c.isPrint()) c = QLatin1Char(' ');
  emit callRequest(name, callerPlaysLight, board8);
}

void NetSession::AnswerBoardRequest() { SendToPeer("D" + QByteArray::fromStdString(BoardToText())); }
