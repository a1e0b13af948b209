// A main window under test: settings written first, dialogs attached, the
// sounds recorded by name, modal windows answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "board.h"
#include "board_render.h"
#include "board_rows.h"
#include "grholder.h"
#include "choice_dlg.h"
#include "flip_animation.h"
#include "kantari_form.h"
#include "record.h"
#include "screen_cursor.h"
#include "search.h"
#include "settings_path.h"
#include "side_dlg.h"
#include "unpacker.h"
#include "wave_player.h"

// Records every wave image it is asked to play, by resource name.
class RecordingWavePlayer : public WavePlayer {
 public:
  void Play(const std::vector<std::uint8_t>& image, float) override {
    static const char* names[] = {"SOUND_BUGS",    "SOUND_CLICK",      "SOUND_CONNECT",
                                  "SOUND_CONNECTED", "SOUND_DISCONNECT", "SOUND_FLAME",
                                  "SOUND_HINTA",   "SOUND_HINTM",      "SOUND_LEGAL",
                                  "SOUND_MESSAGE", "SOUND_ROTATE"};
    for (const char* name : names)
      if (UnpackResourceAlloc(name) == image) {
        played.push_back(name);
        return;
      }
    played.push_back("?");
  }
  void Stop() override { ++stops; }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(played.begin(), played.end(), name));
  }
  std::vector<std::string> played;
  int stops = 0;
};

// Runs act on the next modal window that opens (polling the event loop).
inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start(5);
}

class FormTest : public testing::Test {
 protected:
  // Writes the settings file the window will read, then opens the window.
  void Open(const std::string& options = "anief=no\n") {
    QFile ini(SettingsFilePath());
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(("[options]\n" + options).c_str());
    ini.close();
    SetWavePlayer(&sounds);
    // No waiting between animation frames; TearDown restores the period.
    FlipFramePeriod = 0;
    form = std::make_unique<TKantariForm>();
    sideDlg = new TSideDlg(form.get());
    choice = new TChoice(form.get());
    form->SetDialogs(sideDlg, choice);
  }
  void TearDown() override {
    form.reset();
    // Pointer moves the window system still holds belong to this test; left
    // queued, they would reach the next test's window.
    QCoreApplication::processEvents();
    SetWavePlayer(nullptr);
    QFile::remove(SettingsFilePath());
    QFile::remove(KeptGameFilePath());
    FlipFramePeriod = savedFramePeriod;
    OverridePointerCanBeMoved(std::nullopt);
  }
  // Moves the pointer onto cell (x, y) and clicks there, as the mouse does.
  void ClickCell(int x, int y) {
    PointAt(x, y);
    form->FormClick();
  }
  void PointAt(int x, int y) {
    const int c = form->CellSize;
    form->FormMouseMove(22 + x * c + c / 2, 22 + y * c + c / 2);
  }
  QString PanelText(int i) const;
  // Puts a position on the live board with the side to move, as a fresh game.
  void SetPosition(const std::vector<std::string>& rows, int side) {
    BoardStack[0] = BoardFromRows(rows);
    SideToMove = side;
    form->DrawBoard();
  }

  // The board indices of the cells the work surface shows otherwise than
  // the board composed without any mark (the selection frame removed first);
  // the work surface is left as it was.
  std::vector<int> MarkedCells() {
    form->LastCursorX = form->CursorX;
    form->LastCursorY = form->CursorY;
    form->RedrawCell();
    const std::vector<std::uint32_t> shown(WorkSurface->Pixels(), WorkSurface->Pixels() + WorkWidth * WorkHeight);
    ::DrawBoard(form->Look(), BoardStack[0]);
    const std::uint32_t* plain = WorkSurface->Pixels();
    const BoardGeometry& g = GeometryFor(BoardSize);
    std::vector<int> marked;
    for (int x = 0; x < g.size; ++x)
      for (int y = 0; y < g.size; ++y) {
        const SurfaceRect r = CellRect(form->Look(), x, y);
        bool differs = false;
        for (int row = WorkHeight - r.top - r.height; row < WorkHeight - r.top && !differs; ++row)
          differs = !std::equal(shown.begin() + row * WorkWidth + r.left,
                                shown.begin() + row * WorkWidth + r.left + r.width, plain + row * WorkWidth + r.left);
        if (differs) marked.push_back(CellIndex(g, x, y));
      }
    std::copy(shown.begin(), shown.end(), WorkSurface->Pixels());
    WorkSurface->Unlock();
    std::sort(marked.begin(), marked.end());
    return marked;
  }
  static int IndexOf(int x, int y) { return CellIndex(GeometryFor(BoardSize), x, y); }

  const int savedFramePeriod = FlipFramePeriod;
  RecordingWavePlayer sounds;
  std::unique_ptr<TKantariForm> form;
  TSideDlg* sideDlg = nullptr;
  TChoice* choice = nullptr;
};
