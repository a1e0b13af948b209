/*
 * Ticks count from the first GetTickCount call, when its static timer starts; Sleep turns negative
 * waits into zero.
 */
#include "ticks.h"

#include <QElapsedTimer>
#include <QThread>

std::uint32_t GetTickCount() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<std::uint32_t>(clock.elapsed());
}

void Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); }
