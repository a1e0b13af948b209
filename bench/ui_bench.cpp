// kantari-uibench: how long the window takes to show its first board, and
// how long one animation frame takes to compose and show.
//   kantari-uibench startup          ms from program entry to the first painted board
//   kantari-uibench frames [STYLE]   per-frame ms over the moves of a short game
// Runs on the screen it is given (QT_QPA_PLATFORM=offscreen works too) with
// settings in a temporary folder, so the user's own are never touched.
#include <QApplication>
#include <QWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app_state.h"
#include "board.h"
#include "choice_dlg.h"
#include "flip_animation.h"
#include "kantari_form.h"
#include "settings_path.h"
#include "board_view.h"
#include "side_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void WriteSettings(const char* text) {
  QFile ini(SettingsFilePath());
  ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
  ini.write(text);
}

// Notes when the board view has been painted.
class PaintWatch : public QObject {
 public:
  int paints = 0;
  bool quitOnPaint = true;
  Clock::time_point first;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && paints++ == 0) {
      first = Clock::now();
      if (quitOnPaint) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }
};

// Until the first paint event of the board view has been handled.
int Startup(Clock::time_point entry) {
  WriteSettings("[options]\ngamet=human\n");
  TKantariForm form;
  PaintWatch watch;
  form.Board->installEventFilter(&watch);
  form.Board->update();
  QApplication::exec();
  std::printf("startup %.1f ms to the first painted board\n", Ms(watch.first - entry));
  return 0;
}

// Runs the event loop until the window is on the screen.
void WaitExposed(QWidget& window) {
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Plays the first legal move in search order until the game ends or 20
// moves are made, timing every animation frame from the previous one.
int Frames(int style) {
  char settings[80];
  std::snprintf(settings, sizeof settings, "[options]\ngamet=human\nsndef=no\ntfigs=%s\n",
                style == 1 ? "fire" : style == 2 ? "bugs" : "classic");
  WriteSettings(settings);
  TKantariForm form;
  WaitExposed(form);
  PaintWatch watch;
  watch.quitOnPaint = false;
  form.Board->installEventFilter(&watch);
  FlipFramePeriod = 0;
  std::vector<double> frames;
  Clock::time_point last;
  form.FrameShownHook = [&](int k) {
    const Clock::time_point now = Clock::now();
    if (k > 0) frames.push_back(Ms(now - last));
    last = now;
  };
  for (int move = 0; move < 20 && !GameOver; ++move) {
    for (int index : SearchOrder8) {
      if (!Variant.IsLegal(BoardStack[0], index, SideToMove, Opponent())) continue;
      last = Clock::now();
      form.CursorX = (index - 11) / 10;
      form.CursorY = (index - 11) % 10;
      form.FormClick();
      break;
    }
  }
  if (watch.paints == 0) std::fprintf(stderr, "the board was never painted\n");
  std::sort(frames.begin(), frames.end());
  if (frames.empty()) return 1;
  std::printf("frames style %d: %zu frames, median %.3f ms, max %.3f ms\n", style, frames.size(),
              frames[frames.size() / 2], frames.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point entry = Clock::now();
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "startup") == 0) return Startup(entry);
  if (argc >= 2 && std::strcmp(argv[1], "frames") == 0) return Frames(argc >= 3 ? std::atoi(argv[2]) : 0);
  std::fprintf(stderr, "usage: kantari-uibench startup | frames [STYLE]\n");
  return 2;
}
