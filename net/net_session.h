// One network session between two copies of the game: listening for calls,
// placing a call, the opening handshake, and the messages of the game over
// the session's TCP connection. Every event runs on the user-interface
// thread; what happened is reported by signals, the window decides what to
// show.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The port a service name stands for in the system's services database
// (protocol "tcp"); 0 when the database does not hold it.
int ServicePort(const QString& service);
// The local computer name as the system reports it, cut to 15 characters.
QString LocalComputerName();

class NetSession : public QObject {
  Q_OBJECT

 public:
  // Where a session stands. Commands of the peer are acted on only in the
  // phases that expect them; the rest are ignored as unknown commands are.
  enum class Phase {
    Idle,            // no session (a refused caller may still be connected)
    Calling,         // the own call is being connected
    CallerWaiting,   // connected, B sent, waiting for Y, N or A
    CalleeWaiting,   // a caller connected, waiting for its B
    CalleeAnswering, // B received, the user is asked
    CalleeAccepted,  // Y sent, waiting for G
    InGame,          // the agreed game runs
  };

  // Bytes taken off a connection by one read: longer floods are read in
  // pieces of this size, each handled as the next read.
  static constexpr int ReadLimit = 64 * 1024;
  // Bytes of the peer's reads waiting to be handled (while a move is made)
  // beyond which its connection is not read until they have been handled.
  static constexpr qsizetype InputLimit = 4 * ReadLimit;
  // Bytes written to the peer and not yet taken by the system beyond which
  // the peer is not read until it takes them: a peer that asks and never
  // reads cannot make this copy store its answers.
  static constexpr qint64 OutputLimit = 16 * 1024;
  // Characters of the caller's name kept from its call request.
  static constexpr int CallerNameLimit = 31;
  // Characters of one text this copy sends (SendText cuts it): a longer one
  // could reach a slow peer in two reads, and the second would be taken as
  // commands.
  static constexpr int TextLimit = 500;
  // How long a caller may take to send its call request, in milliseconds.
  static constexpr int CallRequestTimeout = 30000;
  // Pending connections the system keeps for the server, and the pause
  // after the server could not accept one (out of descriptors, say).
  static constexpr int ListenBacklog = 128;
  static constexpr int AcceptRetryMs = 500;

  explicit NetSession(QObject* parent = nullptr);
  ~NetSession() override;

  // The port of both roles: the service's port when the service name is not
  // empty, else the number.
  void SetPort(int port, const QString& service);
  int Port() const { return port_; }

  // Listening for calls, on IPv6 and IPv4 at once where the system has
  // IPv6 (QHostAddress::Any is the dual-stack address; Qt takes IPv4 alone
  // where IPv6 sockets cannot be made). Closing the server drops every
  // accepted connection.
  bool Listen();
  void CloseServer();
  bool Listening() const;
  // The port the server listens on (useful when the port is 0: any free one).
  int ListeningPort() const;

  // Places a call to "NAME" (on the own port) or "NAME:PORT"; the name is
  // looked up here, blocking. False when the call cannot be opened (empty or
  // unknown name, unusable port); the outcome comes later as callConnected
  // or callFailed.
  bool Call(const QString& address, bool playLight, bool board8);

  // The local user ends the session; nothing is announced. The callee's
  // server is closed with its connections (listen again afterwards).
  void Disconnect();
  // Forgets the session without a word to the peer (the window closes).
  void Forget() { connected_ = false; }

  // The callee's answer to the call request: Y when accepted, N otherwise,
  // each only while the caller is still there.
  void Answer(bool accept);

  // Begins a session on a connection that exists: as the callee whose server
  // accepted it (serverSide), or as the caller whose call got through, which
  // sends the call request. Both socket paths come here; it also lets checks
  // drive a session over any connected socket. False, and the socket left
  // alone, while a session is open (for the callee: also while calling).
  bool OpenSession(QTcpSocket* socket, bool serverSide);
  // One read of the session's connection, as the socket read path hands it
  // on: dispatched from the event loop, by the first byte of each message,
  // one read per pass of the event loop. Reads longer than ReadLimit are
  // handled as several reads of that size. Ignored while no session is open.
  void ReceivePeerBytes(const QByteArray& data);

  // SendToPeer: the session's connection, in either role.
  void SendToPeer(const QByteArray& message);
  // The own move; not sent when a restart of the peer came while it was
  // being made (the peer's board is then at the start, as this one will be).
  void SendMove(int x, int y);
  void SendRestart() { SendToPeer("R"); }
  void SendText(const QString& text);
  void SendBoardRequest() { SendToPeer("F"); }

  // While a move is being made (shown, sent, answered and announced) the
  // peer's messages and its leaving wait; once every hold is released they
  // are handled in the order they came. A hold is taken for one scope.
  class Hold {
   public:
    explicit Hold(NetSession& net) : net_(net) { ++net_.holds_; }
    ~Hold() { net_.Release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    NetSession& net_;
  };
  // Whether anything of the peer waits to be handled.
  bool InputWaiting() const { return !pending_.empty(); }
  // The time a caller has to send its call request (tests shorten it).
  void SetCallRequestTimeout(int ms) { callRequestTimeout_ = ms; }

  Phase phase() const { return phase_; }
  bool Connected() const { return connected_; }
  bool ServerSide() const { return serverSide_; }
  bool Calling() const { return phase_ == Phase::Calling; }
  // Connections answered busy and not yet closed by their callers.
  int BusyConnections() const { return int(others_.size()); }

 signals:
  // The own call connected: the caller's session begins (B goes out next).
  void callConnected();
  // The own call failed after it was opened (nobody listening, refused...).
  void callFailed();
  // A caller connected while no session is open: the callee's session begins.
  void calleeConnected();
  // A further caller connected and was answered busy.
  void busyAnswered();
  // The caller's request: its name and conditions.
  void callRequest(const QString& callerName, bool callerPlaysLight, bool board8);
  // The callee accepted (G has been sent): the caller starts the game.
  void callAccepted();
  // The callee refused, or it is busy: the caller's call is over.
  void callRefused();
  void calleeBusy();
  // G, or R: start the agreed game (again).
  void startGame();
  void peerMove(int x, int y);
  void textReceived(const QString& text);
  // A board message, the leading "D" included.
  void boardReceived(const QByteArray& message);
  // The caller left while its request was being answered.
  void callerLeft();
  // The session's connection is gone (the peer closed it, or a caller sent
  // no request in time); announce only a peer that had become a session:
  // the callee of the own call, or a caller whose call was accepted.
  void sessionEnded(bool announce);
  // Listening started on the port, or stopped (0): the router's port
  // mapping follows it.
  void listeningChanged(int port);

 private:
  void OnNewConnection();
  void OnClientConnected();
  void OnClientError();
  void OnPeerDisconnected(QTcpSocket* socket);
  void OnReadyRead(QTcpSocket* socket);
  void OnAcceptError();
  // Takes one read off the peer's connection unless reading waits.
  void ReadPeer();
  bool ReadingWaits() const;
  // What the peer sent and nobody has read yet, taken now.
  void TakeUnreadInput();
  // What waits to be handled: a read of the peer, its leaving, or the end
  // of the time a caller has to send its request.
  enum Kind { Read, Left, TimedOut };
  void Queue(Kind kind, const QByteArray& data = {});
  void ScheduleNext();
  void HandleNext();
  void Release();
  void Dispatch(const QByteArray& data);
  void HandleCommand(QByteArrayView message);
  // Whether a restart of the peer waits to be handled in the game.
  bool RestartWaiting() const;
  void HandleCallRequest(QByteArrayView data);
  void AnswerBoardRequest();
  void PeerLeft();
  void CallRequestTimedOut();
  void BeginSession(QTcpSocket* socket, bool serverSide, Phase phase);
  // Forgets the session's state: no peer, nothing waiting, phase Idle.
  void EndSessionState();
  void Drop(QTcpSocket* socket);
  void DropOthers();
  QTcpSocket* Watch(QTcpSocket* socket);

  struct Incoming {
    Kind kind;
    QByteArray data;
  };

  QTcpServer* server_;
  QPointer<QTcpSocket> peer_;  // the session's connection
  QList<QPointer<QTcpSocket>> others_;  // busy callers and a refused caller
  QPointer<QTcpSocket> refused_;  // a refused caller, until it closes
  QPointer<QTcpSocket> client_;  // the own call while it connects
  std::deque<Incoming> pending_;  // what the peer did, not yet handled
  qsizetype pendingBytes_ = 0;
  QTimer* callRequestTimer_;
  int callRequestTimeout_ = CallRequestTimeout;
  int holds_ = 0;
  bool nextScheduled_ = false;
  int port_ = 8173;
  int session_ = 0;  // counts sessions, so a nested handler sees an end
  Phase phase_ = Phase::Idle;
  bool connected_ = false;
  bool serverSide_ = false;
  bool callPlaysLight_ = true;
  bool callBoard8_ = true;
};
