#include "sound_effects.h"

#include "resource_stream.h"
#include "unpacker.h"
#include "wave_player.h"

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
  CurrentWavePlayer().Play(SoundBuffer);
}

void StopSoundEffect() {
  CurrentWavePlayer().Stop();
  SoundBuffer.clear();
  SoundBuffer.shrink_to_fit();
}
