// Checks of what the program brings to a desktop: what the install rules put
// into a prefix, and the command line of the built program.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Icons are read and drawn off screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
