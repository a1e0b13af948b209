// Sound checks on a PulseAudio server the tests start themselves, with the
// window under the offscreen platform. Run with --play-then-exit, the program
// instead plays a sound and ends at once, as the game may (see
// exit_test.cpp).
#include <cstring>

#include "sound_checks.h"
#include "widget_test_main.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--play-then-exit") == 0) return PlayThenExit(argc, argv);
  return RunWidgetTests(argc, argv);
}
