// The generator draws text, so its tests need a GUI application object.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // No display is needed: the pictures are drawn off screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
