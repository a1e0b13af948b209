// The worker that runs one computer search while the user interface waits.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Runs Search(NoMove, Opponent(), SideToMove, -ScoreInfinity, ScoreInfinity, 0)
// through BoardVariant on its own thread; the answer is BestMoves[0].
// SearchRunning is set on creation and cleared only after the search has
// returned. The owner keeps the object and joins it (WaitFor or the
// destructor), so a terminate request can never reach a thread that is gone.
class TMyThread {
 public:
  // Starts the search at once. onFinished, if given, is called on the worker
  // thread right after SearchRunning has been cleared.
  explicit TMyThread(std::function<void()> onFinished = {});
  ~TMyThread();
  TMyThread(const TMyThread&) = delete;
  TMyThread& operator=(const TMyThread&) = delete;

  // Asks the search to stop; it unwinds within one candidate move per node.
  void Terminate();
  bool Terminated() const { return terminated_.load(); }
  // Blocks until the thread has ended.
  void WaitFor();

 private:
  void Execute();
  void DoTerminate();

  std::atomic<bool> terminated_{false};
  std::function<void()> onFinished_;
  int side_;
  int mover_;
  std::thread thread_;
};
