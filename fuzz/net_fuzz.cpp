// What a peer sends to a session, in either role and in each step of the
// handshake or the game. The session runs on one end of a connected socket
// pair; the target plays the peer on the other end and the window's part
// (answering a call request, hanging up on a refusal). Everything the session
// reports stays in range, and every reply is a whole message of the protocol.
//
// Input: one byte of conditions, then the peer's reads, each a length byte
// and that many bytes (length 0: the rest of the input is one read).
//   bit 0     the session is the caller (else the callee)
//   bits 1-2  where it stands: the callee waiting for the request, asking its
//             user, having accepted, in the game; the caller waiting for the
//             answer, in the game (bit 2 ignored)
//   bit 3     the callee's user accepts a call request
//   bit 4     ... after the next read has been handled (the dialog is open
//             meanwhile), else at once
//   bit 5     10x10 board, else 8x8
//   bit 6     the peer closes the connection after its last read
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board.h"
#include "net_session.h"

namespace {

// Stops the run, saying which promise of the session was broken.
void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "net: %s\n", what);
  std::abort();
}

struct Conditions {
  bool caller, accept, answerLater, board10, close;
  int step;
};

Conditions Read(std::uint8_t bits) {
  return {(bits & 1) != 0, (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0, (bits & 64) != 0,
          (bits >> 1) & 3};
}

// The peer's end of the connection: every byte the session sent, as whole messages.
class PeerEnd {
 public:
  explicit PeerEnd(int fd) : fd_(fd) {}
  ~PeerEnd() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void Drain() {
    char buffer[4096];
    for (ssize_t n; fd_ >= 0 && (n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      received_.append(buffer, n);
  }
  // Takes the messages received so far: Y, N and G alone, or D with a whole
  // board text. Anything else, or a cut message, fails the check.
  void TakeReplies(int& answers, int& goes, int& boards) {
    Drain();
    const qsizetype boardText = qsizetype(BoardSize) * BoardSize;
    for (qsizetype at = 0; at < received_.size();) {
      const char command = received_[at];
      if (command == 'Y' || command == 'N') ++answers;
      else if (command == 'G') ++goes;
      Check(command == 'Y' || command == 'N' || command == 'G' || command == 'D',
            "a reply that is no message");
      if (command != 'D') {
        ++at;
        continue;
      }
      ++boards;
      Check(at + 1 + boardText <= received_.size(), "a board reply cut short");
      for (qsizetype i = at + 1; i <= at + boardText; ++i)
        Check(received_[i] == 'w' || received_[i] == 'b' || received_[i] == '+',
              "a board reply with another character");
      at += 1 + boardText;
    }
    received_.clear();
  }
  QByteArray Take() {
    Drain();
    QByteArray r = received_;
    received_.clear();
    return r;
  }

 private:
  int fd_;
  QByteArray received_;
};

// The session with the window's part and a count of what it reported.
class Rig {
 public:
  explicit Rig(const Conditions& c) : c_(c) {
    NetSession* s = &session;
    QObject::connect(s, &NetSession::callRequest, [this](const QString& name, bool, bool) {
      Check(!c_.caller, "a call request at the caller");
      Check(name.size() <= NetSession::CallerNameLimit, "a caller's name too long");
      for (QChar ch : name) Check(ch.isPrint(), "a control character in the caller's name");
      Check(session.phase() == NetSession::Phase::CalleeAnswering, "a call request outside the handshake");
      ++requests;
      if (answerLater) answerPending = true;
      else session.Answer(accept);
    });
    QObject::connect(s, &NetSession::callAccepted, [this] {
      Check(c_.caller && session.phase() == NetSession::Phase::InGame,
            "an acceptance outside the caller's handshake");
    });
    auto hangUp = [this] {
      Check(c_.caller, "a refusal at the callee");
      session.Disconnect();
    };
    QObject::connect(s, &NetSession::callRefused, hangUp);
    QObject::connect(s, &NetSession::calleeBusy, hangUp);
    QObject::connect(s, &NetSession::startGame, [this] {
      Check(session.phase() == NetSession::Phase::InGame, "a game start outside the game");
    });
    QObject::connect(s, &NetSession::peerMove, [this](int x, int y) {
      Check(x >= 0 && x <= 15 && y >= 0 && y <= 15, "a move beyond the digits");
      Check(session.phase() == NetSession::Phase::InGame, "a move outside the game");
    });
    QObject::connect(s, &NetSession::textReceived, [this](const QString& text) {
      Check(text.size() < NetSession::ReadLimit, "a text longer than a read");
      Check(c_.caller || session.phase() != NetSession::Phase::CalleeWaiting, "a text before the call request");
    });
    QObject::connect(s, &NetSession::boardReceived, [](const QByteArray& board) {
      Check(board.startsWith('D') && board.size() <= 1 + BoardSize * BoardSize, "a board message too long");
    });
    QObject::connect(s, &NetSession::callerLeft, [this] { ++ends; });
    QObject::connect(s, &NetSession::sessionEnded, [this](bool) { ++ends; });
    QObject::connect(s, &NetSession::busyAnswered, [] { Check(false, "a busy answer without a server"); });
  }

  // One read of the peer, handled as the event loop would (one piece of a
  // long read per pass).
  void Receive(const QByteArray& bytes) {
    const bool answerAfter = answerPending;
    session.ReceivePeerBytes(bytes);
    Pump();
    if (answerAfter && answerPending) AnswerNow();
    CheckState();
  }
  void AnswerNow() {
    answerPending = false;
    session.Answer(accept);
    Pump();
  }
  void Pump() {
    for (int pass = 0; pass < 64 && session.InputWaiting(); ++pass) QCoreApplication::sendPostedEvents();
    Check(!session.InputWaiting(), "the peer's input left waiting");
  }
  void CheckState() const {
    const NetSession::Phase p = session.phase();
    Check(session.Connected() == (p != NetSession::Phase::Idle && p != NetSession::Phase::Calling),
          "connected and the phase disagree");
    if (session.Connected()) Check(session.ServerSide() == !c_.caller, "the role changed");
  }

  NetSession session;
  bool accept = true;
  bool answerLater = false;
  bool answerPending = false;
  int requests = 0;
  int ends = 0;

 private:
  Conditions c_;
};

// The handshake up to the chosen step, as a well-behaved peer drives it.
void Advance(Rig& rig, PeerEnd& peer, const Conditions& c) {
  if (c.caller) {
    Check(peer.Take().startsWith("BW8"), "no call request from the caller");
    if (c.step & 1) rig.Receive("Y");
    return;
  }
  if (c.step >= 1) {
    rig.answerLater = c.step == 1;
    rig.Receive("BW8PEER");
  }
  if (c.step >= 3) rig.Receive("G");
  peer.Take();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Kept for the whole run (and reachable, so it is no leak).
  static QCoreApplication* app = new QCoreApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Conditions c = Read(data[0]);
  BoardSize = c.board10 ? 10 : 8;
  BoardStack[0] = StartBoard(BoardSize);

  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
  PeerEnd peer(fds[1]);
  Rig rig(c);
  auto* socket = new QTcpSocket(&rig.session);
  Check(socket->setSocketDescriptor(fds[0]), "the socket pair");
  Check(rig.session.OpenSession(socket, !c.caller), "no session on a fresh connection");
  rig.CheckState();
  Advance(rig, peer, c);
  rig.accept = c.accept;
  rig.answerLater = c.answerLater;

  int answers = 0, goes = 0, boards = 0, boardRequests = 0;
  for (std::size_t at = 1; at < size;) {
    const std::size_t length = data[at] == 0 ? size - at - 1 : std::min<std::size_t>(data[at], size - at - 1);
    const QByteArray bytes(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
    // At most one board per read (per piece of a long read).
    for (qsizetype piece = 0; piece < bytes.size(); piece += NetSession::ReadLimit)
      boardRequests += bytes.mid(piece, NetSession::ReadLimit).contains('F') ? 1 : 0;
    rig.Receive(bytes);
    peer.TakeReplies(answers, goes, boards);
    at += 1 + length;
  }
  if (rig.answerPending) rig.AnswerNow();
  peer.TakeReplies(answers, goes, boards);
  Check(answers <= rig.requests && rig.requests <= 1, "more answers than call requests");
  Check(goes <= 1 && boards <= boardRequests, "a second go, or more boards than requests");

  if (c.close) {
    const bool open = rig.session.Connected();
    peer.Close();
    const QDeadlineTimer deadline(5000);
    while (rig.session.Connected() && !deadline.hasExpired()) QCoreApplication::processEvents();
    Check(!rig.session.Connected(), "the peer left and the session stayed");
    Check(open ? rig.ends == 1 : rig.ends <= 1, "the end reported other than once");
  }
  return 0;
}
