/*
 * Runs one game search on its own thread. The constructor records both sides and starts the
 * thread, which runs Execute and then DoTerminate. Terminate raises the flag the search polls, and
 * the destructor stops and joins the thread.
 */
#include "search_thread.h"

#include "board.h"
#include "search.h"

TMyThread::TMyThread(std::function<void()> onFinished)
    : onFinished_(std::move(onFinished)), side_(SideToMove), mover_(Opponent()) {
  // This is set before the thread starts, so SearchRunning is already true when the constructor
  // returns.
  SearchRunning = true;
  thread_ = std::thread([this] {
    Execute();
    DoTerminate();
  });
}

TMyThread::~TMyThread() {
  Terminate();
  WaitFor();
}

void TMyThread::Terminate() { terminated_ = true; }

void TMyThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TMyThread::Execute() {
  // The search reads its stop request through this per-thread pointer, so Terminate can reach it.
  SearchStopFlag = &terminated_;
  Variant.Search(NoMove, mover_, side_, -ScoreInfinity, ScoreInfinity, 0);
  SearchStopFlag = nullptr;
}

void TMyThread::DoTerminate() {
  SearchRunning = false;
  if (onFinished_) onFinished_();
}
