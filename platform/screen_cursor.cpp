/*
 * Controls the program-wide pointer through Qt's stack of override cursors. It also tells, from
 * the platform's name, whether the pointer can be moved, an answer tests may replace.
 */
#include "screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

void SetScreenCursor(ScreenCursor shape) {
  if (shape == ScreenCursor::Default) {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    return;
  }
  // Changes the top entry instead of pushing one, so repeated Hourglass calls add no entries.
  if (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
  else QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

ScreenCursor CurrentScreenCursor() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c != nullptr && c->shape() == Qt::WaitCursor ? ScreenCursor::Hourglass : ScreenCursor::Default;
}

namespace {
std::optional<bool> pointerOverride;
}

bool PointerCanBeMoved() {
  if (pointerOverride) return *pointerOverride;
  // Any platform name starting with "wayland", such as "wayland-egl", counts as Wayland.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void OverridePointerCanBeMoved(std::optional<bool> can) { pointerOverride = can; }
