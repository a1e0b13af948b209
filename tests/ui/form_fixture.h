// A main window under test: settings written first, dialogs attached, the
// sounds recorded by name, modal windows answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "board.h"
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
  void Play(const std::vector<std::uint8_t>& image) override {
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
    FlipFramePeriod = 55;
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
    const BoardGeometry& g = GeometryFor(BoardSize);
    for (int y = 0; y < g.size; ++y)
      for (int x = 0; x < g.size; ++x) {
        const char c = rows[y][x];
        BoardStack[0][CellIndex(g, x, y)] = c == 'O' ? Light : c == 'X' ? Dark : Empty;
      }
    SideToMove = side;
    form->DrawBoard();
  }

  RecordingWavePlayer sounds;
  std::unique_ptr<TKantariForm> form;
  TSideDlg* sideDlg = nullptr;
  TChoice* choice = nullptr;
};
