#include "about_box.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "dialog_kit.h"
#include "intro.h"
#include "system_colours.h"
#include "ticks.h"

namespace {

// Client size: the frame with a one-pixel line around it.
constexpr int kClientWidth = kIntroWidth + 2;
constexpr int kClientHeight = kIntroHeight + 2;
// Shortest time between the starts of two frames, in ms.
constexpr int kFrameMs = 62;
// Delay from showing to the first new frame, in ms.
constexpr int kStartDelayMs = 55;

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle("О программе...");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QFont face("MS Sans Serif");
  face.setPixelSize(14);
  setFont(face);
  setCursor(Qt::PointingHandCursor);
  // The whole client area is painted every time: no erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  IntrosTimer = new QTimer(this);
  IntrosTimer->setSingleShot(true);
  IntrosTimer->setInterval(kStartDelayMs);
  connect(IntrosTimer, &QTimer::timeout, this, &TAboutBox::IntrosTimerTimer);
  FrameTimer = new QTimer(this);
  FrameTimer->setSingleShot(true);
  // Coarse timers fire up to 5 % early: 54-70 ms instead of 62.
  FrameTimer->setTimerType(Qt::PreciseTimer);
  connect(FrameTimer, &QTimer::timeout, this, &TAboutBox::IntroFrameStep);
  FormCreate();
}

TAboutBox::~TAboutBox() { CloseIntro(); }

void TAboutBox::FormCreate() {
  setFixedSize(kClientWidth, kClientHeight);
  InitIntro();
  RenderIntroFrame();
  IntroStopped = true;
}

void TAboutBox::Run(QWidget* mainWindow) {
  if (mainWindow != nullptr) CentreOver(this, mainWindow);
  exec();
  StopIntro();
}

void TAboutBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  IntrosTimer->start();
}

// However the box is closed, the animation ends with it.
void TAboutBox::hideEvent(QHideEvent* e) {
  StopIntro();
  QDialog::hideEvent(e);
}

void TAboutBox::StopIntro() {
  IntroStopped = true;
  IntrosTimer->stop();
  FrameTimer->stop();
}

void TAboutBox::IntrosTimerTimer() {
  if (!isVisible() || !IntroStopped) return;
  IntroStopped = false;
  IntrosTimer->stop();
  IntroFrameStep();
}

// One frame: compose, show, and come back when its 62 ms are over; pending
// paints, clicks and keys are handled meanwhile.
void TAboutBox::IntroFrameStep() {
  if (IntroStopped) return;
  const std::uint32_t start = GetTickCount();
  RenderIntroFrame();
  repaint();
  const int spent = int(GetTickCount() - start);
  FrameTimer->start(std::max(0, kFrameMs - spent));
}

void TAboutBox::IntrosImageClick() {
  StopIntro();
  accept();
}

void TAboutBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  const QColor shadow = SystemColour(SysColour::ButtonShadow);
  const QColor highlight = SystemColour(SysColour::ButtonHighlight);
  // The one-pixel line around the intro, each side filling its own pixels
  // (a pen would straddle them on a scaled screen and spill onto the intro).
  painter.fillRect(0, 0, 1, h, shadow);
  painter.fillRect(0, h - 1, w, 1, highlight);
  painter.fillRect(w - 1, 0, 1, h, highlight);
  painter.fillRect(0, 0, w, 1, shadow);
  ShowIntroFrame(painter);
}

void TAboutBox::mousePressEvent(QMouseEvent*) { IntrosImageClick(); }

void TAboutBox::keyPressEvent(QKeyEvent* e) {
  if (IsCloseKey(e)) IntrosImageClick();
}
