// kantari-uibench: how long the window takes to show its first board, and
// how long one animation frame takes to compose and show.
//   kantari-uibench startup          ms from program entry to the first painted board
//   kantari-uibench frames [STYLE] [marks]
//                                    per-frame ms over the moves of a short game;
//                                    with "marks", legal and last moves marked, and
//                                    the time of composing the marked board
//   kantari-uibench shots DIR        the window with both marks on after three or four moves,
//                                    each disc style on both sizes, as DIR/marks-STYLE-SIZE.png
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
int Frames(int style, bool marks) {
  char settings[160];
  std::snprintf(settings, sizeof settings, "[options]\ngamet=human\nsndef=no\ntfigs=%s\n%s",
                style == 1 ? "fire" : style == 2 ? "bugs" : "classic",
                marks ? "[extras]\nshowlegal=yes\nshowlast=yes\n" : "");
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
  std::printf("frames style %d%s: %zu frames, median %.3f ms, max %.3f ms\n", style, marks ? " marks" : "",
              frames.size(), frames[frames.size() / 2], frames.back());
  if (marks) {
    // The whole board with its marks, as every move, undo and load composes it.
    std::vector<double> boards;
    for (int k = 0; k < 200; ++k) {
      const Clock::time_point start = Clock::now();
      form.DrawBoard();
      boards.push_back(Ms(Clock::now() - start));
    }
    std::sort(boards.begin(), boards.end());
    std::printf("marked board composition: median %.3f ms, max %.3f ms\n", boards[boards.size() / 2],
                boards.back());
  }
  return 0;
}

// Three moves between two players on the small board, four on the large
// one (so that both sides' dots are seen), the legal and last moves marked,
// and the whole window grabbed, for each style and board size.
int Shots(const QString& folder) {
  for (int style = 0; style < 3; ++style)
    for (int size : {8, 10}) {
      char settings[200];
      std::snprintf(settings, sizeof settings,
                    "[options]\ngamet=human\nsndef=no\nanief=no\ntfigs=%s\nbrdim=%d\n"
                    "[extras]\nshowlegal=yes\nshowlast=yes\nresume=no\n",
                    style == 1 ? "fire" : style == 2 ? "bugs" : "classic", size);
      WriteSettings(settings);
      TKantariForm form;
      WaitExposed(form);
      const BoardGeometry& g = GeometryFor(BoardSize);
      for (int move = 0; move < (size == 8 ? 3 : 4); ++move) {
        const std::vector<int> legal = LegalMoves(BoardStack[0], BoardSize, SideToMove);
        if (legal.empty()) break;
        form.CursorX = (legal[0] - g.first) / g.stride;
        form.CursorY = (legal[0] - g.first) % g.stride;
        form.FormClick();
      }
      // The selection frame stays off the picture: only the marks are new.
      form.LastCursorX = form.CursorX;
      form.LastCursorY = form.CursorY;
      form.RedrawCell();
      const QString name = QString("%1/marks-%2-%3.png").arg(folder).arg(style).arg(size);
      if (!form.grab().save(name)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        return 1;
      }
      std::printf("%s\n", qPrintable(name));
    }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point entry = Clock::now();
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "startup") == 0) return Startup(entry);
  if (argc >= 2 && std::strcmp(argv[1], "frames") == 0)
    return Frames(argc >= 3 ? std::atoi(argv[2]) : 0, argc >= 4 && std::strcmp(argv[3], "marks") == 0);
  if (argc >= 3 && std::strcmp(argv[1], "shots") == 0) return Shots(QString::fromLocal8Bit(argv[2]));
  std::fprintf(stderr, "usage: kantari-uibench startup | frames [STYLE] [marks] | shots DIR\n");
  return 2;
}
