// The busy pictures: a small panel with an icon and a blinking caption,
// composed every 50 ms by a thread of its own while the user-interface
// thread is occupied. The panel thread only composes frames off the screen;
// it hands each one to a sink that puts it on the window.
#pragma once

#include <QColor>
#include <QImage>
#include <atomic>
#include <functional>
#include <thread>

// Set while a panel thread runs; cleared by the thread as its very last step.
extern std::atomic<bool> BusyPictureRunning;

// Receives each finished 250 x 60 frame and its place in the client area.
// Called on the panel thread.
using BusyFrameSink = std::function<void(const QImage& frame, int x, int y)>;

class BusyPanelThread {
 public:
  static constexpr int Width = 250;
  static constexpr int Height = 60;

  virtual ~BusyPanelThread();
  BusyPanelThread(const BusyPanelThread&) = delete;
  BusyPanelThread& operator=(const BusyPanelThread&) = delete;

  // Asks the panel to stop after the current frame and its pause.
  void Terminate() { terminated_ = true; }
  // Blocks until the thread has ended.
  void WaitFor();

  // One frame for the given tick, as the thread composes it (for tests).
  QImage ComposeFrame(int tick) const;

  int PosX() const { return posX_; }
  int PosY() const { return posY_; }

 protected:
  // Sets BusyPictureRunning and starts the thread at once.
  BusyPanelThread(const char* icon, const char* caption, int captionX, BusyFrameSink sink, int x,
                  int y);

 private:
  void Execute();

  QImage icon_, caption_;
  QColor face_, shadow_, highlight_, darkShadow_;
  int captionX_;
  BusyFrameSink sink_;
  int posX_, posY_;
  int tick_ = 0;
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

// "Идёт поиск...": opening a connection.
class TConnectThread final : public BusyPanelThread {
 public:
  TConnectThread(BusyFrameSink sink, int x, int y);
};

// "Идёт загрузка...": unpacking a frame sheet and laying out the window.
class TUnPackThread final : public BusyPanelThread {
 public:
  TUnPackThread(BusyFrameSink sink, int x, int y);
};
