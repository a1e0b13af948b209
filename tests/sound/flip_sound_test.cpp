// A move played in the window, heard on a real sound server: the flip sound
// sounds while the frames are drawn, not after them, and as loud as meant.
#include <QTest>
#include <cmath>
#include <vector>

#include "sound_effects.h"
#include "wave_image.h"

#include "form_fixture.h"
#include "sound_checks.h"

namespace {

class AnimatedMoveTest : public FormTest {
 protected:
  void SetUp() override {
    const std::string why = recording_.Start();
    if (!why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    FormTest::TearDown();
    recording_.Stop();
  }
  SinkRecording recording_;
};

TEST_F(AnimatedMoveTest, FlipSoundIsHeardInTheFirstHalfOfTheFrames) {
  Open("sndef=yes\nanief=yes\ngamet=human\n");
  SetWavePlayer(nullptr);
  FlipFramePeriod = savedFramePeriod;  // the program's own pace, which Open turned off
  std::vector<SoundClock::time_point> frames;
  form->FrameShownHook = [&](int) { frames.push_back(SoundClock::now()); };
  const auto click = SoundClock::now();
  ClickCell(4, 2);
  ASSERT_EQ(frames.size(), 20u);
  ASSERT_TRUE(recording_.recorder->WaitUntil(frames.back()));
  const auto heard = recording_.recorder->FirstSoundAfter(click, Audible);
  ASSERT_TRUE(heard) << "no sound during the animation";
  EXPECT_LT(*heard, frames[frames.size() / 2]) << "heard " << Ms(*heard - frames.front())
                                                 << " ms after the first frame";
}

// The flip of each disc style as the player hears it: its energy on the sink
// over the length of the sound, as RMS in dB below full scale.
class FlipLevelTest : public AnimatedMoveTest, public testing::WithParamInterface<int> {};

TEST_P(FlipLevelTest, FlipIsHeardAtTheMoveLevelWithoutClipping) {
  const int style = GetParam();
  const char* name = style == 0 ? "SOUND_FLAME" : style == 1 ? "SOUND_ROTATE" : "SOUND_BUGS";
  // The settings' words for the styles 0, 1 and 2.
  const char* word = style == 0 ? "classic" : style == 1 ? "fire" : "bugs";
  Open(std::string("sndef=yes\nanief=yes\ngamet=human\ntfigs=") + word + "\n");
  ASSERT_EQ(DiscStyle, style);
  SetWavePlayer(nullptr);
  FlipFramePeriod = 55;
  // The tick of the pointer entering the cell is over before the move.
  PointAt(4, 2);
  QTest::qWait(300);
  const auto click = SoundClock::now();
  form->FormClick();
  const auto end = click + 1800ms;
  ASSERT_TRUE(recording_.recorder->WaitUntil(end));
  const std::vector<std::int16_t> heard = recording_.recorder->SamplesBetween(click, end);
  WaveImage wave;
  ASSERT_TRUE(ParseWave(UnpackResourceAlloc(name), wave));
  double energy = 0;
  int peak = 0;
  for (std::int16_t v : heard) {
    energy += double(v) * v;
    peak = std::max(peak, std::abs(int(v)));
  }
  const double level = 10.0 * std::log10(energy / double(wave.samples.size()) / (32768.0 * 32768.0));
  RecordProperty("heard_dbfs", std::to_string(level));
  RecordProperty("peak", peak);
  EXPECT_NEAR(level, HeardLevelDb(name), 1.5) << name;
  EXPECT_LT(peak, 32000) << name << " clips";
}

INSTANTIATE_TEST_SUITE_P(DiscStyles, FlipLevelTest, testing::Values(0, 1, 2));

}  // namespace
