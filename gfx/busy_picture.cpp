/*
 * Runs a thread of its own that composes a 250 x 60 bevelled panel with an icon and a blinking
 * caption, and passes each frame to a sink. The constructor reads the desktop colours and loads
 * both images before it starts the thread, so Execute only reads members that are already set.
 * Execute repeats a cycle of composing, calling the sink, advancing the tick and pausing until
 * Terminate sets the flag. The destructor asks the thread to stop and then joins it, so destroying
 * a panel blocks until the current cycle is over.
 */
#include "busy_picture.h"

#include <QPainter>

#include "resource_stream.h"
#include "system_colours.h"
#include "ticks.h"

// Set by the panel constructor just before its thread starts, and cleared by Execute after the
// loop ends.
std::atomic<bool> BusyPictureRunning{false};

namespace {

// A bitmap resource with the colour of its bottom-left pixel made transparent.
QImage LoadTransparent(const char* name) {
  QImage image;
  // A missing resource or data that does not decode yields a null image rather than an exception.
  try {
    const std::vector<std::uint8_t> bytes = ReadResource(name);
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
  } catch (const ResourceNotFound&) {
    return {};
  }
  if (image.isNull()) return {};
  // After conversion every pixel is a 32-bit QRgb, so the scan lines can be walked as QRgb arrays.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // The key colour is the bottom-left pixel. Every pixel of exactly that value, alpha included,
  // becomes 0, which is fully transparent.
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == key) line[x] = 0;
  }
  return image;
}

// Lines from point to point, each leaving out its end point.
class PolyLine {
 public:
  explicit PolyLine(QPainter& p) : p_(p) {}
  void MoveTo(int x, int y) { at_ = QPoint(x, y); }
  void LineTo(int x, int y, const QColor& colour) {
    p_.setPen(colour);
    const QPoint to(x, y);
    // Each component is -1, 0 or 1, the sign of the direction. For a move from (0,0) to (0,59) the
    // step is (0,1), so the line stops at (0,58) and leaves the end point to the next segment.
    const QPoint step((to.x() > at_.x()) - (to.x() < at_.x()), (to.y() > at_.y()) - (to.y() < at_.y()));
    // A segment of zero length draws nothing but still moves the current point.
    if (to != at_) p_.drawLine(at_, to - step);
    at_ = to;
  }

 private:
  QPainter& p_;
  QPoint at_;
};

}  // namespace

BusyPanelThread::BusyPanelThread(const char* icon, const char* caption, int captionX,
                                 BusyFrameSink sink, int x, int y)
    : captionX_(captionX), sink_(std::move(sink)), posX_(x), posY_(y) {
  // The desktop colours are read here, on the user-interface thread.
  face_ = SystemColour(SysColour::ButtonFace);
  shadow_ = SystemColour(SysColour::ButtonShadow);
  highlight_ = SystemColour(SysColour::ButtonHighlight);
  darkShadow_ = SystemColour(SysColour::DarkShadow3D);
  icon_ = LoadTransparent(icon);
  caption_ = LoadTransparent(caption);
  BusyPictureRunning = true;
  // The thread starts last, after every member it reads has been set, and it uses this object
  // until the destructor's join.
  thread_ = std::thread([this] { Execute(); });
}

BusyPanelThread::~BusyPanelThread() {
  // The request to stop comes first, so the join waits for at most the current frame and its 50 ms
  // pause.
  Terminate();
  WaitFor();
}

void BusyPanelThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

QImage BusyPanelThread::ComposeFrame(int tick) const {
  QImage frame(Width, Height, QImage::Format_RGB32);
  QPainter p(&frame);
  p.fillRect(QRect(2, 2, 246, 56), face_);
  PolyLine line(p);
  // The outer outline is shadow on the left and top and dark shadow on the right and bottom. Since
  // each segment leaves out its end point, each corner takes the colour of the segment that starts
  // there.
  line.MoveTo(0, 0);
  line.LineTo(0, 59, shadow_);
  line.LineTo(249, 59, darkShadow_);
  line.LineTo(249, 0, darkShadow_);
  line.LineTo(0, 0, shadow_);
  // The inner outline is highlight on the left and top and shadow on the right and bottom, which
  // gives the raised look.
  line.MoveTo(1, 1);
  line.LineTo(1, 58, highlight_);
  line.LineTo(248, 58, shadow_);
  line.LineTo(248, 1, shadow_);
  line.LineTo(1, 1, highlight_);
  p.drawImage(12, 12, icon_);
  // The caption shows on ticks 0 to 11 of every 24 and is hidden on ticks 12 to 23, so at 50 ms
  // per tick it is on and off for at least 0.6 s each.
  if (tick % 24 < 12) p.drawImage(captionX_, 20, caption_);
  return frame;
}

// At least one frame is shown, even when the request to stop came first.
void BusyPanelThread::Execute() {
  do {
    // The sink runs on this thread. An empty sink only skips showing, while the tick still
    // advances.
    if (sink_) sink_(ComposeFrame(tick_), posX_, posY_);
    // The tick runs 0 to 240 and then starts over at 0.
    if (++tick_ > 240) tick_ = 0;
    Sleep(50);
  } while (!terminated_);
  BusyPictureRunning = false;
}

TConnectThread::TConnectThread(BusyFrameSink sink, int x, int y)
    : BusyPanelThread("CONNECT_BMP", "CONNECT_TXT", 75, std::move(sink), x, y) {}

TUnPackThread::TUnPackThread(BusyFrameSink sink, int x, int y)
    : BusyPanelThread("PACK_BMP", "PACK_TXT", 65, std::move(sink), x, y) {}
