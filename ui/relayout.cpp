// Re-laying out the window for another board size or disc style while the
// unpacking busy picture runs.
#include <QCoreApplication>
#include <QEventLoop>
#include <thread>

#include "app_state.h"
#include "board.h"
#include "board_render.h"
#include "board_view.h"
#include "busy_picture.h"
#include "grholder.h"
#include "kantari_form.h"

void TKantariForm::ShowBusyFrame(const QImage& frame, int x, int y) {
  if (BusyPictureRunning) Board->SetBusyFrame(frame, QPoint(x, y));
}

// The sheet is unpacked and scaled on a worker thread; the panel thread
// composes its frames off the screen and this thread only puts them on the
// window, handling no user input until both have ended.
void TKantariForm::Relayout() {
  const int clientHeight = Board->height() + StatusBarHeight();
  const int x = (Board->width() - 250) / 2;
  const int y = (clientHeight - 60) / 2 - StatusBarHeight() / 2;
  TUnPackThread panel(
      [this](const QImage& frame, int px, int py) {
        QMetaObject::invokeMethod(this, [this, frame, px, py] { ShowBusyFrame(frame, px, py); },
                                  Qt::QueuedConnection);
      },
      x, y);

  PreparedSheet prepared;
  QEventLoop wait;
  std::thread worker([&] {
    prepared = PrepareFrameSet(DiscStyle, BoardSize == 10);
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  InstallFrameSet(std::move(prepared));
  const bool otherSize = WorkWidth != BoardSize * CellSize + 40;
  AllocWorkSurface(BoardSize * CellSize + 40, BoardSize * CellSize + 40);
  // The new surface is composed before anything can paint it: the live
  // position in the new look, or for another size the start position that
  // both a new game and a loaded game show first.
  ::DrawBoard(Look(), otherSize ? StartBoard(BoardSize) : BoardStack[0]);
  SetClientSize();

  panel.Terminate();
  while (BusyPictureRunning) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
  panel.WaitFor();
  Board->ClearBusyFrame();
  RepaintNow();
}
