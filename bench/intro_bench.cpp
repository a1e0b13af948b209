// kantari-introbench: how long the about box's intro takes to compose a frame.
//   kantari-introbench [FRAMES]        mean, fastest and slowest ms per frame (default 500)
//                                      and the span of the model's projected corners
//   kantari-introbench png DIR N...    writes the frames numbered N... (1 = first) as PNG
//   kantari-introbench box FILE        shows the about box for half a second, saves its look as PNG
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "about_box.h"
#include "intro.h"

namespace {

using Clock = std::chrono::steady_clock;

int Time(int frames) {
  TIntro intro;
  const auto load = Clock::now();
  intro.Init(LoadIntroArt(), 1);
  const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - load).count();
  double total = 0, fastest = 1e9, slowest = 0;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < frames; ++i) {
    const auto start = Clock::now();
    intro.RenderFrame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    total += ms;
    fastest = std::min(fastest, ms);
    slowest = std::max(slowest, ms);
    for (const IntroVertex& v : intro.Mesh().vertices) {
      minX = std::min(minX, v.px * 350 + 190);
      maxX = std::max(maxX, v.px * 350 + 190);
      minY = std::min(minY, v.py * 350 + 130);
      maxY = std::max(maxY, v.py * 350 + 130);
    }
  }
  std::printf("init %.2f ms\nframes %d mean %.3f ms fastest %.3f ms slowest %.3f ms\n", loadMs, frames,
              total / frames, fastest, slowest);
  std::printf("model columns %.1f .. %.1f lines %.1f .. %.1f\n", minX, maxX, minY, maxY);
  return 0;
}

// The frame as a top-down picture.
QImage FrameImage(const TIntro& intro) {
  const QImage bottomUp(reinterpret_cast<const uchar*>(intro.Frame().data()), kIntroWidth, kIntroHeight,
                        kIntroWidth * 4, QImage::Format_RGB32);
  return bottomUp.mirrored(false, true);
}

int WritePngs(const char* dir, std::vector<int> wanted) {
  std::sort(wanted.begin(), wanted.end());
  TIntro intro;
  intro.Init(LoadIntroArt(), 1);
  int frame = 0;
  for (int n : wanted) {
    while (frame < n) {
      intro.RenderFrame();
      ++frame;
    }
    const QString path = QString("%1/intro-%2.png").arg(dir).arg(n, 4, 10, QChar('0'));
    if (!FrameImage(intro).save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return 0;
}

int GrabBox(const char* file) {
  TAboutBox box;
  box.show();
  bool saved = false;
  QTimer::singleShot(500, &box, [&] {
    saved = box.grab().save(file);
    box.accept();
  });
  QApplication::exec();
  std::printf("%s %s\n", saved ? "wrote" : "cannot write", file);
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "box") == 0) {
    QApplication app(argc, argv);
    return GrabBox(argv[2]);
  }
  QCoreApplication app(argc, argv);
  if (argc >= 4 && std::strcmp(argv[1], "png") == 0) {
    std::vector<int> wanted;
    for (int i = 3; i < argc; ++i) wanted.push_back(std::max(1, std::atoi(argv[i])));
    return WritePngs(argv[2], wanted);
  }
  return Time(argc >= 2 ? std::max(1, std::atoi(argv[1])) : 500);
}
