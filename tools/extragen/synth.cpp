/*
 * Builds sound effects as float signals and turns them into 8-bit samples. A deterministic
 * xorshift Rng supplies noise and Biquad filters shape it. AddTone, AddKnock, AddStrike and
 * AddNoiseBurst each add into a shared Signal from a start time in seconds, skipping any sample
 * outside the signal. Finish is the last step: it high-passes, fades both ends, scales the peak
 * and converts to unsigned bytes centred on 128.
 */
#include "synth.h"

#include "file_writers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace extragen {
namespace {


// Angular frequency in radians per sample; the cookbook filter formulas below are built on it.
float Omega(float freq) { return 2.0f * kPi * freq / float(kSampleRate); }

}  // namespace

// Xorshift with shifts 13, 17 and 5: a nonzero state never becomes zero, which is why the
// constructor turns seed 0 into 1.
float Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
  return float(state_ >> 8) / 16777216.0f;
}

// Every coefficient is divided by a0 so that Step needs no division; a1 and a2 keep the sign that
// Step subtracts.
Biquad Biquad::LowPass(float freq, float q) {
  const float w = Omega(freq), alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = (1 - c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(float freq, float q) {
  const float w = Omega(freq), alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = (1 + c) / 2 / a0;
  f.b1_ = -(1 + c) / a0;
  f.b2_ = (1 + c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// b0 = alpha and b2 = -alpha give a peak gain of 1 at freq, whatever the q.
Biquad Biquad::BandPass(float freq, float q) {
  const float w = Omega(freq), alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  Biquad f;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

// Direct form I: the last two inputs and outputs are kept in the object, and a Biquad passed by
// value starts from its own copy of them.
float Biquad::Step(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// Rounds to the nearest sample count rather than truncating.
int SamplesOf(float seconds) { return int(std::lround(seconds * kSampleRate)); }

void AddTone(Signal& s, float start, float freq, float amp, float attack,
             const std::vector<Partial>& partials, float length) {
  const int first = SamplesOf(start);
  // The count is cut at the signal's end; a negative first is allowed, and those samples are
  // skipped at the write.
  const int count = std::min(SamplesOf(length), int(s.size()) - first);
  // The last quarter of the tone (at most 80 ms) fades out softly.
  const int fade = std::max(1, std::min(SamplesOf(length) / 4, SamplesOf(0.08f)));
  const int fadeFrom = SamplesOf(length) - fade;
  for (const Partial& p : partials) {
    // A decaying phasor: one complex multiplication per sample.
    const double w = 2.0 * std::numbers::pi * freq * p.ratio / kSampleRate;
    // Per-sample decay factor: after p.decay seconds the phasor's length has fallen to 1/e.
    const double k = std::exp(-1.0 / (p.decay * kSampleRate));
    const double rc = k * std::cos(w), rs = k * std::sin(w);
    // The phasor starts at angle 0, so its imaginary part, the output, starts at zero and the
    // partial begins without a click.
    double re = 1.0, im = 0.0;
    for (int i = 0; i < count; ++i) {
      // The phasor advances even for skipped samples, so a tone that starts before time zero keeps
      // its phase.
      if (first + i >= 0) {
        const float t = float(i) / kSampleRate;
        const float rise = t < attack ? std::sin(0.5f * kPi * t / attack) : 1.0f;
        // x runs from 0 to 1 across the fade, and fall follows a raised cosine from 1 down to 0.
        const float x = i < fadeFrom ? 0.0f : float(i - fadeFrom) / float(fade);
        const float fall = 0.5f + 0.5f * std::cos(kPi * x);
        s[first + i] += amp * rise * fall * p.gain * float(im);
      }
      const double nre = re * rc - im * rs;
      im = re * rs + im * rc;
      re = nre;
    }
  }
}

void AddKnock(Signal& s, float start, float amp, float pitch, Rng& rng) {
  // Resonances of a small piece of hard wood: inharmonic and quickly damped.
  const std::vector<Partial> modes = {
      {1.0f, 1.0f, 0.018f}, {2.31f, 0.55f, 0.011f}, {3.93f, 0.30f, 0.007f}, {5.8f, 0.16f, 0.004f}};
  // A 120 ms tone with a 0.6 ms attack; the 6 ms noise burst, band-passed at three times the
  // pitch, adds the contact click.
  AddTone(s, start, pitch, amp, 0.0006f, modes, 0.12f);
  AddNoiseBurst(s, start, 0.006f, amp * 0.6f, Biquad::BandPass(pitch * 3.0f, 0.9f), rng);
}

void AddStrike(Signal& s, float start, float amp, float freq, const std::vector<Partial>& modes,
               float excite, float brightness, Rng& rng) {
  const int first = SamplesOf(start);
  // Nothing is added when the strike starts past the signal's end.
  if (first >= int(s.size())) return;
  // The excitation: a raised-cosine burst of soft noise.
  const int length = std::max(2, SamplesOf(excite));
  std::vector<float> burst(static_cast<size_t>(length));
  Biquad soften = Biquad::LowPass(brightness, 0.7f);
  for (int i = 0; i < length; ++i)
    burst[size_t(i)] = (0.5f - 0.5f * std::cos(2 * kPi * float(i) / float(length))) * soften.Step(rng.Signed());
  for (const Partial& m : modes) {
    // Two-pole resonator: the mode's frequency and its 1/e decay time;
    // scaled by sin(w) so that every mode answers an impulse with gain 1.
    const double w = 2.0 * std::numbers::pi * freq * m.ratio / kSampleRate;
    // A mode at or above half the sample rate cannot be represented, so it is dropped.
    if (w >= std::numbers::pi) continue;
    const double r = std::exp(-1.0 / (m.decay * kSampleRate));
    // The poles sit at r·e^(±iw), which makes each resonator ring at the mode's frequency and
    // decay time.
    const double a1 = 2.0 * r * std::cos(w), a2 = -r * r, b = std::sin(w) * amp * m.gain;
    double y1 = 0, y2 = 0;
    for (int i = first; i < int(s.size()); ++i) {
      const int k = i - first;
      const double x = k >= 0 && k < length ? burst[size_t(k)] : 0.0;
      const double y = b * x + a1 * y1 + a2 * y2;
      y2 = y1;
      y1 = y;
      if (i >= 0) s[size_t(i)] += float(y);
      // The loop stops once the burst is over and two consecutive outputs are both near zero, so a
      // long signal is not run through to its end.
      if (k > length && std::abs(y) + std::abs(y2) < 1e-7) break;
    }
  }
}

void AddNoiseBurst(Signal& s, float start, float length, float amp, Biquad filter, Rng& rng) {
  const int first = SamplesOf(start);
  const int count = std::max(1, SamplesOf(length));
  // Samples before zero are skipped, but the noise and filter still advance for them.
  for (int i = 0; i < count && first + i < int(s.size()); ++i) {
    const float w = 0.5f - 0.5f * std::cos(2 * kPi * float(i) / float(count));
    const float v = filter.Step(rng.Signed());
    if (first + i >= 0) s[first + i] += amp * w * v;
  }
}

namespace {

// The shared first steps: no offset, both ends faded in and out.
void Clean(Signal& s) {
  // A gentle high-pass at 30 Hz takes out any offset.
  Biquad dc = Biquad::HighPass(30.0f, 0.707f);
  // The whole signal is filtered before the fades, so the fades act on the filtered samples.
  for (float& v : s) v = dc.Step(v);
  // The fades are capped at a quarter and a third of the length: a 40-sample signal gets a
  // 10-sample fade-in.
  const int fadeIn = std::min<int>(SamplesOf(0.003f), int(s.size()) / 4);
  // The end fades on a raised cosine: whatever still sounds there dies away
  // instead of stopping.
  const int fadeOut = std::min<int>(SamplesOf(0.02f), int(s.size()) / 3);
  // Linear fade-in from zero.
  for (int i = 0; i < fadeIn; ++i) s[i] *= float(i) / float(fadeIn);
  // i counts back from the last sample, so the very last sample is scaled by 0.
  for (int i = 0; i < fadeOut; ++i)
    s[s.size() - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * float(i) / float(fadeOut));
}

std::vector<uint8_t> ToBytes(const Signal& s, float gain) {
  std::vector<uint8_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = uint8_t(std::clamp<long>(std::lround(128.0f + 127.0f * gain * s[i]), 0, 255));
  // Both ends are forced to the silent value 128.
  out.front() = 128;
  out.back() = 128;
  return out;
}

}  // namespace

std::vector<uint8_t> Finish(Signal s, float peak) {
  // An empty signal gives no bytes; front and back would be invalid on it.
  if (s.empty()) return {};
  Clean(s);
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  // A silent signal gets gain 0 instead of a division by zero. With peak 0.9 and top 0.5 the gain
  // is 1.8.
  return ToBytes(s, top > 0 ? peak / top : 0);
}

}  // namespace extragen
