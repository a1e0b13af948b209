#include "sounds.h"

#include "file_writers.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace extragen {
namespace {

constexpr float kTwoPiOverRate = 2.0f * kPi / float(kSampleRate);

// A soft chime: fundamental with a few bell-like overtones.
const std::vector<Partial> kChime = {
    {1.0f, 1.0f, 0.17f}, {2.0f, 0.30f, 0.09f}, {3.01f, 0.12f, 0.05f}, {4.2f, 0.05f, 0.03f}};

// A bright, glassy ping.
const std::vector<Partial> kPing = {
    {1.0f, 1.0f, 0.12f}, {2.76f, 0.35f, 0.06f}, {5.4f, 0.12f, 0.03f}};

// A mellow wooden bar (marimba-like).
const std::vector<Partial> kBar = {
    {1.0f, 1.0f, 0.16f}, {3.93f, 0.25f, 0.03f}, {9.2f, 0.06f, 0.01f}};

float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Noise through a band filter whose centre follows `centre(t)`
// (state-variable filter, retuned every sample).
template <typename Centre, typename Level>
void AddSweptNoise(Signal& s, float damping, Centre centre, Level level, Rng& rng) {
  float low = 0, band = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = float(i) / kSampleRate;
    const float f = 2.0f * std::sin(kPi * centre(t) / float(kSampleRate));
    const float high = rng.Signed() - low - damping * band;
    band += f * high;
    low += f * band;
    s[i] += level(t) * band;
  }
}

// Fire: a swelling, warm whoosh, a low rumble and sparse crackles, ~0.9 s.
Signal Flame() {
  Rng rng(0xF1A3E);
  Signal s(SamplesOf(0.9f), 0.0f);
  auto swell = [](float t) { return Smooth(t / 0.3f) * (1.0f - Smooth((t - 0.42f) / 0.46f)); };
  Signal whoosh(s.size(), 0.0f);
  AddSweptNoise(whoosh, 1.3f, [](float t) { return 260.0f + 900.0f * std::sin(kPi * std::min(t / 0.85f, 1.0f)); },
                [&](float t) { return swell(t); }, rng);
  Biquad warm = Biquad::LowPass(2400.0f, 0.7f);
  Biquad rumble = Biquad::LowPass(140.0f, 0.9f);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = warm.Step(whoosh[i]) + 1.6f * swell(float(i) / kSampleRate) * rumble.Step(rng.Signed());
  // Crackles: short sharp snaps of burning wood, densest while the fire is strongest.
  for (int k = 0; k < 34; ++k) {
    const float t = 0.06f + 0.76f * rng.Next();
    const float amp = (0.15f + 0.6f * rng.Next() * rng.Next()) * (0.25f + swell(t));
    AddNoiseBurst(s, t, 0.001f + 0.0025f * rng.Next(), amp,
                  Biquad::BandPass(2200.0f + 3000.0f * rng.Next(), 1.2f), rng);
  }
  return s;
}

// The modes of a small, light plastic disc (a free circular plate): a few
// inharmonic partials, the higher ones dying sooner.
const std::vector<Partial> kDisc = {
    {1.0f, 1.0f, 0.065f}, {1.73f, 0.62f, 0.04f}, {2.33f, 0.42f, 0.03f}, {3.91f, 0.2f, 0.014f}, {4.11f, 0.16f, 0.012f}};
constexpr float kDiscPitch = 1480.0f;

// A light disc turned over and set down: the faint tick of its edge as it
// is lifted, near silence while it tips, a soft slide of its rim on the
// board, then the disc's clack with the board's knock where it lands
// (about 0.7 s into the animation) and two small bounces.
Signal Rotate() {
  Rng rng(0x0707A);
  Signal s(SamplesOf(0.92f), 0.0f);
  AddStrike(s, 0.012f, 0.10f, kDiscPitch * 1.04f, kDisc, 0.0012f, 5000.0f, rng);
  AddKnock(s, 0.012f, 0.05f, 1150.0f, rng);
  // The slide: soft friction noise coloured by the board and the disc
  // itself, swelling towards the landing.
  Signal slide(s.size(), 0.0f);
  AddSweptNoise(slide, 0.9f, [](float t) { return 700.0f + 500.0f * Smooth((t - 0.5f) / 0.2f); },
                [](float t) { const float x = (t - 0.5f) / 0.2f; return x > 0 && x < 1 ? 0.6f * x * x * std::sin(kPi * std::sqrt(x)) : 0.0f; },
                rng);
  Biquad dull = Biquad::LowPass(1800.0f, 0.7f);
  for (size_t i = 0; i < s.size(); ++i) s[i] += dull.Step(slide[i]);
  // The landing: the disc rings, the board knocks; the bounces ring the
  // disc again, softer and a touch higher as it settles.
  AddStrike(s, 0.70f, 1.0f, kDiscPitch, kDisc, 0.0015f, 4200.0f, rng);
  AddKnock(s, 0.702f, 0.4f, 760.0f, rng);
  AddStrike(s, 0.763f, 0.4f, kDiscPitch * 1.01f, kDisc, 0.0012f, 3800.0f, rng);
  AddKnock(s, 0.763f, 0.16f, 790.0f, rng);
  AddStrike(s, 0.802f, 0.1f, kDiscPitch * 1.02f, kDisc, 0.001f, 3500.0f, rng);
  return s;
}

// Beetles: quick dry chitter in a few phrases, then a tap.
Signal Bugs() {
  Rng rng(0xB0657);
  Signal s(SamplesOf(0.9f), 0.0f);
  const float phrases[][2] = {{0.02f, 0.16f}, {0.24f, 0.38f}, {0.45f, 0.66f}};
  for (const auto& p : phrases) {
    for (float t = p[0]; t < p[1]; t += 0.011f + 0.006f * rng.Next()) {
      const float x = (t - p[0]) / (p[1] - p[0]);
      const float amp = (0.35f + 0.65f * std::sin(kPi * x)) * (0.6f + 0.4f * rng.Next());
      const float pitch = 3600.0f + 1800.0f * rng.Next();
      AddTone(s, t, pitch, 0.5f * amp, 0.0002f, {{1.0f, 1.0f, 0.0016f}, {1.47f, 0.5f, 0.001f}}, 0.012f);
      AddNoiseBurst(s, t, 0.0012f, 0.35f * amp, Biquad::HighPass(3000.0f, 0.7f), rng);
    }
  }
  AddKnock(s, 0.74f, 0.3f, 1050.0f, rng);
  return s;
}

// A dry wooden click: a snap of noise and a tiny, heavily damped body,
// silent well within 20 ms.
Signal Click() {
  Rng rng(0xC11C);
  Signal s(SamplesOf(0.03f), 0.0f);
  AddNoiseBurst(s, 0.001f, 0.003f, 1.0f, Biquad::BandPass(2600.0f, 0.8f), rng);
  AddTone(s, 0.001f, 1700.0f, 0.5f, 0.0003f, {{1.0f, 1.0f, 0.0016f}, {2.4f, 0.5f, 0.0009f}}, 0.014f);
  return s;
}

// A very short soft tick.
Signal Legal() {
  Rng rng(0x1E6A1);
  Signal s(SamplesOf(0.03f), 0.0f);
  AddTone(s, 0.001f, 1900.0f, 1.0f, 0.0006f, {{1.0f, 1.0f, 0.0018f}, {2.1f, 0.25f, 0.0012f}}, 0.018f);
  Biquad soften = Biquad::LowPass(3500.0f, 0.7f);
  for (float& v : s) v = soften.Step(v);
  return s;
}

// The usual hint: a friendly two-note chime.
Signal HintCommon() {
  Signal s(SamplesOf(0.62f), 0.0f);
  AddTone(s, 0.0f, 784.0f, 0.8f, 0.004f, kChime, 0.58f);
  AddTone(s, 0.13f, 1046.5f, 1.0f, 0.004f, kChime, 0.45f);
  return s;
}

// The rare hint: a playful run up and a sparkle on top.
Signal HintRare() {
  Signal s(SamplesOf(1.08f), 0.0f);
  const float run[] = {523.3f, 659.3f, 784.0f, 1046.5f, 880.0f, 1046.5f, 1318.5f, 1568.0f};
  for (int i = 0; i < 8; ++i)
    AddTone(s, 0.065f * float(i), run[i], 0.55f, 0.003f, kBar, 0.45f);
  for (int i = 0; i < 6; ++i)
    AddTone(s, 0.56f + 0.035f * float(i), i % 2 ? 2093.0f : 2637.0f, 0.22f, 0.002f, kPing, 0.3f);
  AddTone(s, 0.56f, 1046.5f, 0.5f, 0.004f, kChime, 0.5f);
  AddTone(s, 0.56f, 1318.5f, 0.4f, 0.004f, kChime, 0.5f);
  AddTone(s, 0.56f, 1568.0f, 0.35f, 0.004f, kChime, 0.5f);
  return s;
}

// An incoming call: a ring of two warbling bursts.
Signal Connect() {
  Signal s(SamplesOf(0.68f), 0.0f);
  for (float start : {0.0f, 0.34f}) {
    const int first = SamplesOf(start), count = SamplesOf(0.26f);
    float phase = 0;
    for (int i = 0; i < count; ++i) {
      const float t = float(i) / kSampleRate;
      const float freq = (std::sin(2 * kPi * 22.0f * t) > 0) ? 1320.0f : 1660.0f;
      phase += kTwoPiOverRate * freq;
      // Each burst rings out instead of holding its level.
      const float env = Smooth(t / 0.012f) * std::exp(-t / 0.045f) * (1.0f - Smooth((t - 0.2f) / 0.06f));
      s[first + i] += env * (std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase));
    }
  }
  return s;
}

// The call was accepted: three notes going up.
Signal Connected() {
  Signal s(SamplesOf(0.66f), 0.0f);
  const float notes[] = {659.3f, 784.0f, 1046.5f};
  for (int i = 0; i < 3; ++i) AddTone(s, 0.085f * float(i), notes[i], 0.8f + 0.1f * float(i), 0.004f, kChime, 0.64f - 0.085f * float(i));
  return s;
}

// The peer left: two notes going down, a soft rounded tone.
Signal Disconnect() {
  Signal s(SamplesOf(0.68f), 0.0f);
  const std::vector<Partial> soft = {{1.0f, 1.0f, 0.11f}, {2.0f, 0.2f, 0.06f}, {3.0f, 0.06f, 0.04f}};
  AddTone(s, 0.0f, 698.5f, 0.9f, 0.01f, soft, 0.6f);
  AddTone(s, 0.2f, 523.3f, 1.0f, 0.01f, soft, 0.47f);
  return s;
}

// A text message came in: one bright ping.
Signal Message() {
  Signal s(SamplesOf(0.4f), 0.0f);
  AddTone(s, 0.0f, 1975.5f, 1.0f, 0.0015f, kPing, 0.38f);
  AddTone(s, 0.0f, 2960.0f, 0.25f, 0.0015f, kPing, 0.38f);
  return s;
}

}  // namespace

std::vector<SoundResource> MakeSounds() {
  // Every effect uses the whole 8-bit range; the player sets how loud each
  // is heard.
  const std::pair<const char*, Signal (*)()> makers[] = {
      {"SOUND_BUGS", Bugs},         {"SOUND_CLICK", Click},       {"SOUND_CONNECT", Connect},
      {"SOUND_CONNECTED", Connected}, {"SOUND_DISCONNECT", Disconnect}, {"SOUND_FLAME", Flame},
      {"SOUND_HINTA", HintRare},    {"SOUND_HINTM", HintCommon},  {"SOUND_LEGAL", Legal},
      {"SOUND_MESSAGE", Message},   {"SOUND_ROTATE", Rotate},
  };
  std::vector<SoundResource> sounds;
  for (const auto& [name, make] : makers) sounds.push_back({name, WaveImage(Finish(make()))});
  return sounds;
}

}  // namespace extragen
