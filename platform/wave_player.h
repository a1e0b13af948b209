// Plays a RIFF WAVE image from memory asynchronously, one at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  // Starts playing the image (a whole .wav file) at `volume` (a gain of 0
  // to 1 on its samples) and returns at once; the effect playing before is
  // cut off. An image that cannot be played is skipped silently.
  virtual void Play(const std::vector<std::uint8_t>& image, float volume) = 0;
  // Stops whatever plays.
  virtual void Stop() = 0;
};

// The player the program uses: the system's audio output, or the one set
// by SetWavePlayer (tests install a recording one). The system's player
// feeds the output from a thread of its own, so a sound starts and goes on
// while the calling thread is busy; it needs a QCoreApplication and closes
// with it.
WavePlayer& CurrentWavePlayer();
// Replaces the player; null restores the system's.
void SetWavePlayer(WavePlayer* player);
