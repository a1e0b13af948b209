// Short sound effects, unpacked from the resources each time they play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound effects are played only while this is set.
extern bool SoundOn;
// The wave image of the effect last started (kept while it plays).
extern std::vector<std::uint8_t> SoundBuffer;

// When SoundOn: stops the last effect, unpacks the named resource and starts
// it asynchronously. A sound that cannot be played is skipped silently.
void PlaySoundEffect(const std::string& name);
// Stops any playing effect and frees its image.
void StopSoundEffect();
