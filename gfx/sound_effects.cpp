#include "sound_effects.h"

#include "resource_stream.h"
#include "unpacker.h"
#include "wave_image.h"
#include "wave_player.h"

#include <algorithm>
#include <cmath>

bool SoundOn = true;
std::vector<std::uint8_t> SoundBuffer;

void PlaySoundEffect(const std::string& name) {
  if (!SoundOn) return;
  if (!SoundBuffer.empty()) StopSoundEffect();
  try {
    SoundBuffer = UnpackResourceAlloc(name);
  } catch (const ResourceNotFound&) {
    return;  // a missing sound is skipped like an unplayable one
  }
  CurrentWavePlayer().Play(SoundBuffer, PlaybackVolume(name, SoundBuffer));
}

double HeardLevelDb(const std::string& name) {
  // The move sounds at a level comfortable for an hour of play; the chimes
  // and network sounds, tonal and so heard louder at the same level, a
  // little below them; the tick that follows the pointer softer still.
  if (name == "SOUND_LEGAL") return -32.0;
  if (name == "SOUND_FLAME" || name == "SOUND_ROTATE" || name == "SOUND_BUGS" || name == "SOUND_CLICK")
    return -24.0;
  return -26.0;
}

double WaveRmsDb(const std::vector<std::uint8_t>& image) {
  WaveImage wave;
  if (!ParseWave(image, wave)) return -200.0;
  const std::vector<float> values = SampleValues(wave);
  double sum = 0;
  for (float v : values) sum += double(v) * v;
  const double rms = values.empty() ? 0.0 : std::sqrt(sum / double(values.size()));
  return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

float PlaybackVolume(const std::string& name, const std::vector<std::uint8_t>& image) {
  const double rms = WaveRmsDb(image);
  if (rms <= -200.0) return 1.0f;
  return float(std::min(1.0, std::pow(10.0, (HeardLevelDb(name) - rms) / 20.0)));
}

void StopSoundEffect() {
  CurrentWavePlayer().Stop();
  SoundBuffer.clear();
  SoundBuffer.shrink_to_fit();
}
