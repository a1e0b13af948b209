/*
 * Shares one PulseAudio server among all checks of the program and records its sink for fixtures.
 * SharedSoundServer starts the server on first use, SinkRecording::Start puts a recorder on it and
 * turns sound on, and Stop ends any effect and drops the recorder. SoundServerTest calls these
 * from SetUp and TearDown.
 */
#include "sound_checks.h"

#include "sound_effects.h"

SoundServer* SharedSoundServer(std::string& why) {
  static std::string error;
  // Runs once, on the first call. A failed start is kept in error, so every later call returns
  // null with the same reason and does not try again.
  static std::unique_ptr<SoundServer> server = [] {
    auto started = std::make_unique<SoundServer>();
    if (!started->Start()) {
      error = started->Error().toStdString();
      return std::unique_ptr<SoundServer>();
    }
    started->UseForThisProcess();
    return started;
  }();
  why = error;
  return server.get();
}

double Ms(SoundClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string SinkRecording::Start() {
  std::string why;
  SoundServer* server = SharedSoundServer(why);
  if (!server) return "no PulseAudio server for the sound checks: " + why;
  recorder = std::make_unique<SinkRecorder>(*server);
  if (!recorder->Start()) return "the PulseAudio null sink cannot be recorded with parec";
  SoundOn = true;
  return {};
}

void SinkRecording::Stop() {
  StopSoundEffect();
  // Turns sound back on for the next check, since a parameter may have switched it off.
  SoundOn = true;
  recorder.reset();
}

void SoundServerTest::SetUp() {
  const std::string why = recording_.Start();
  if (!why.empty()) GTEST_SKIP() << why;
}

void SoundServerTest::TearDown() { recording_.Stop(); }
