// Sound checks on a PulseAudio server the tests start themselves, with the
// window under the offscreen platform. Run with --play-then-exit, the program
// instead plays a sound and ends at once, as the game may (see
// exit_test.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>

#include "sound_checks.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--play-then-exit") == 0) return PlayThenExit(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings files of the tests go to a folder of their own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
