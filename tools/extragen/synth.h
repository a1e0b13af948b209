#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

namespace extragen {

inline constexpr float kPi = std::numbers::pi_v<float>;

// A mono signal at the sound sample rate, nominally within -1 .. 1.
using Signal = std::vector<float>;

// Small deterministic generator: the same seed gives the same sounds.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 1u) {}
  // Uniform in [0, 1).
  float Next();
  // Uniform in [-1, 1).
  float Signed() { return Next() * 2.0f - 1.0f; }

 private:
  uint32_t state_;
};

// Second-order filter (the usual audio-cookbook forms).
class Biquad {
 public:
  static Biquad LowPass(float freq, float q);
  static Biquad HighPass(float freq, float q);
  static Biquad BandPass(float freq, float q);
  float Step(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Number of samples in the given time.
int SamplesOf(float seconds);

// One partial of a struck or plucked tone.
struct Partial {
  float ratio;  // frequency relative to the fundamental
  float gain;
  float decay;  // seconds to fall to 1/e
};

// Adds a tone at `start` seconds: partials with a short attack and
// exponential decay, faded out over the last part of `length` so that it
// never stops while still ringing.
void AddTone(Signal& s, float start, float freq, float amp, float attack,
             const std::vector<Partial>& partials, float length);

// Adds a wooden knock: a few damped resonances excited by a short noise burst.
void AddKnock(Signal& s, float start, float amp, float pitch, Rng& rng);

// Adds a struck body by modal synthesis: a short burst of noise (`excite`
// seconds, low-passed at `brightness` Hz) rings one damped resonator per
// mode of the body, `freq` being the frequency of its lowest mode.
void AddStrike(Signal& s, float start, float amp, float freq, const std::vector<Partial>& modes,
               float excite, float brightness, Rng& rng);

// Adds a soft, filtered noise burst shaped by a raised-cosine window.
void AddNoiseBurst(Signal& s, float start, float length, float amp, Biquad filter, Rng& rng);

// Removes the offset, fades both ends, scales the peak to `peak` and
// converts to 8-bit unsigned samples whose first and last value are silence.
// The peak is scaled, never limited: how loud an effect plays is set by the
// player's gain, so the samples keep all of the 8 bits.
std::vector<uint8_t> Finish(Signal s, float peak = 0.9f);

}  // namespace extragen
