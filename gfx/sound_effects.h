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
// How loud the named effect is meant to be heard: RMS over the whole sound
// in dB below full scale.
double HeardLevelDb(const std::string& name);
// RMS of the samples of a wave image in dB below full scale (-200 for
// silence or an image that is no wave).
double WaveRmsDb(const std::vector<std::uint8_t>& image);
// The gain the player applies to the image of the named effect so that it
// is heard at HeardLevelDb (at most 1: a sound is never made louder than
// its samples).
float PlaybackVolume(const std::string& name, const std::vector<std::uint8_t>& image);
// Stops any playing effect and frees its image.
void StopSoundEffect();
