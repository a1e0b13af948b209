/*
 * Turns the three end signals into one call on the event loop through a self-pipe. The handler
 * only writes the signal's number as one byte to the write end, a socket notifier on the read end
 * wakes the event loop, and Receive reads the byte and calls the function stored by Deliver. The
 * pipe and the flag are file-level, which is why only one instance may exist at a time.
 */
#include "end_requests.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler writes the signal's number into it, the event
// loop reads it. -1 while no EndRequests exists.
int PipeRead = -1;
int PipeWrite = -1;
volatile std::sig_atomic_t Requested = 0;

extern "C" void OnEndSignal(int signalNumber) {
  // Requested stays set after the first signal, so a repeated one restores the default action and
  // raises the signal again, ending the process as if it had never been caught.
  if (Requested) {
    // The program did not end on the first request: this one ends it.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    return;
  }
  Requested = 1;
  // The handler can interrupt any code, and write may change errno, so the interrupted code gets
  // its errno back.
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // The pipe is non-blocking, so the handler cannot hang here; a failed write cannot be handled
  // inside a signal handler anyway.
  [[maybe_unused]] const ssize_t n = ::write(PipeWrite, &byte, 1);
  errno = savedErrno;
}

bool Ignored(int signalNumber) {
  struct sigaction current {};
  return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

EndRequests::EndRequests(QObject* parent) : QObject(parent) {
  int fds[2];
  // When no pipe can be made, notifier_ stays null: no handler is installed, and Deliver and the
  // destructor do nothing.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  PipeRead = fds[0];
  PipeWrite = fds[1];
  Requested = 0;
  notifier_ = new QSocketNotifier(PipeRead, QSocketNotifier::Read, this);
  // Kept off until Deliver, so a signal that comes earlier waits as a byte in the pipe.
  notifier_->setEnabled(false);
  connect(notifier_, &QSocketNotifier::activated, this, &EndRequests::Receive);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls the signal interrupts carry on instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int s : Signals)
    if (!Ignored(s)) ::sigaction(s, &action, nullptr);
}

EndRequests::~EndRequests() {
  if (notifier_ == nullptr) return;
  for (const int s : Signals)
    if (!Ignored(s)) std::signal(s, SIG_DFL);
  ::close(PipeRead);
  ::close(PipeWrite);
  PipeRead = PipeWrite = -1;
}

void EndRequests::Deliver(std::function<void(int)> onRequest) {
  onRequest_ = std::move(onRequest);
  if (notifier_ != nullptr) notifier_->setEnabled(true);
}

void EndRequests::Receive() {
  unsigned char byte = 0;
  if (::read(PipeRead, &byte, 1) != 1) return;
  // Switched off after the first byte, so the callback runs once.
  notifier_->setEnabled(false);
  if (onRequest_) onRequest_(byte);
}
