// A move played in the window, heard on a real sound server: the flip sound
// sounds while the frames are drawn, not after them.
#include <vector>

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

}  // namespace
