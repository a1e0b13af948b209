// kantari-soundbench: how soon a flip sound is heard after PlaySoundEffect
// while the calling thread is busy, as it is during the flip animation.
//   kantari-soundbench [PLAYS]   median, fastest and slowest ms per flip sound (default 10),
//                                and how long the call keeps its caller
// Starts a PulseAudio server of its own with a null sink and records the
// sink; the time counted runs from the call to the arrival at the recorder
// of the first recorded block holding the sound, less the silence the wave
// image itself begins with.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound_effects.h"
#include "sound_server.h"
#include "unpacker.h"

namespace {

using namespace std::chrono_literals;

double Ms(SoundClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Handles events for a while, as the window does between moves.
void IdleFor(SoundClock::duration d) {
  const auto until = SoundClock::now() + d;
  while (SoundClock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// How long PlaySoundEffect kept the caller, in ms, per call.
std::vector<double> callTimes;

// Delays in ms of the given number of plays of one sound.
std::vector<double> Delays(SinkRecorder& recorder, const std::string& name, int plays) {
  std::vector<double> delays;
  const auto silence = LeadingSilence(UnpackResourceAlloc(name));
  for (int i = 0; i < plays; ++i) {
    const auto call = SoundClock::now();
    PlaySoundEffect(name);
    callTimes.push_back(Ms(SoundClock::now() - call));
    BusyFor(1100ms);
    IdleFor(1200ms);
    StopSoundEffect();
    IdleFor(300ms);
    if (auto heard = recorder.FirstSoundAfter(call, Audible)) delays.push_back(Ms(*heard - call - silence));
    else std::printf("%s: play %d not heard\n", name.c_str(), i + 1);
  }
  return delays;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int plays = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  SoundServer server;
  if (!server.Start()) {
    std::fprintf(stderr, "no sound server: %s\n", qPrintable(server.Error()));
    return 1;
  }
  server.UseForThisProcess();
  SinkRecorder recorder(server);
  if (!recorder.Start()) {
    std::fprintf(stderr, "the null sink cannot be recorded\n");
    return 1;
  }
  SoundOn = true;
  std::vector<double> all;
  for (const char* name : {"SOUND_FLAME", "SOUND_ROTATE", "SOUND_BUGS"}) {
    std::vector<double> delays = Delays(recorder, name, plays);
    if (delays.empty()) continue;
    std::sort(delays.begin(), delays.end());
    std::printf("%-13s median %6.1f ms  min %6.1f  max %6.1f  (%zu plays)\n", name, delays[delays.size() / 2],
                delays.front(), delays.back(), delays.size());
    all.insert(all.end(), delays.begin(), delays.end());
  }
  const double first = callTimes.front();
  std::sort(callTimes.begin(), callTimes.end());
  std::printf("the call returns after median %.2f ms, max %.2f (the first call, which sets up the audio "
              "backend: %.2f)\n", callTimes[callTimes.size() / 2], callTimes.back(), first);
  if (all.empty()) return 1;
  std::sort(all.begin(), all.end());
  std::printf("%-13s median %6.1f ms  min %6.1f  max %6.1f  (%zu plays)\n", "all", all[all.size() / 2], all.front(),
              all.back(), all.size());
  return 0;
}
