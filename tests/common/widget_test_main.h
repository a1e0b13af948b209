// The body of a widget test program's main: the offscreen platform, a
// settings folder of the run's own, one QApplication, every test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

inline int RunWidgetTests(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
