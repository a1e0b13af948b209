// What the sound checks share: the PulseAudio server of this test program,
// a fixture that records its null sink, and a busy caller.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "sound_server.h"

using namespace std::chrono_literals;

// The server every check of this program plays to, started at first use;
// null (with why set) when it cannot start.
SoundServer* SharedSoundServer(std::string& why);

double Ms(SoundClock::duration d);

// Skips the check with a message where no server can be started; otherwise
// records the sink from the start of the check on.
class SinkRecording {
 public:
  // Empty when recording; otherwise why the check cannot run.
  std::string Start();
  void Stop();
  std::unique_ptr<SinkRecorder> recorder;
};

class SoundServerTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  SinkRecorder& recorder() { return *recording_.recorder; }

 private:
  SinkRecording recording_;
};

// The child program's part of the check that the game ends cleanly while a
// sound plays.
int PlayThenExit(int argc, char** argv);
