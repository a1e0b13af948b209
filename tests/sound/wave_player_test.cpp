// The system's wave player on a real sound server: sound starts, stops and
// gives way to the next effect while the calling thread is busy.
#include <QThread>
#include <functional>

#include "sound_checks.h"
#include "sound_effects.h"
#include "unpacker.h"

namespace {

// The flip animation keeps the user-interface thread busy for 825 ms (15
// frames) or 1.1 s (20 frames), here 1 s. A player that waits for that
// thread starts after it; this one must start within the first half of the
// shortest animation (it takes a few ms, rarely 100 ms on a loaded machine).
constexpr auto StartBound = 400ms;

TEST_F(SoundServerTest, FlipSoundStartsWhileTheCallerIsBusy) {
  for (const char* name : {"SOUND_FLAME", "SOUND_ROTATE", "SOUND_BUGS"}) {
    SCOPED_TRACE(name);
    const auto call = SoundClock::now();
    PlaySoundEffect(name);
    BusyFor(1000ms);
    const auto heard = recorder().FirstSoundAfter(call, Audible);
    ASSERT_TRUE(heard) << "nothing reached the sink while the caller was busy";
    EXPECT_LT(*heard - call - LeadingSilence(UnpackResourceAlloc(name)), StartBound)
        << "started " << Ms(*heard - call) << " ms after the call";
    StopSoundEffect();
    QThread::msleep(300);
  }
}

// What follows a long effect while it plays, the caller busy throughout.
struct FollowUp {
  const char* name;
  bool soundOn;
  std::function<void()> then;
};

class LastRequestTest : public SoundServerTest, public testing::WithParamInterface<FollowUp> {};

TEST_P(LastRequestTest, NothingSoundsAfterTheLastRequestHasEnded) {
  SoundOn = GetParam().soundOn;
  const auto start = SoundClock::now();
  PlaySoundEffect("SOUND_FLAME");  // loud until about 0.85 s
  BusyFor(250ms);
  GetParam().then();
  const auto last = SoundClock::now();
  // Room for the output to act on the last request, on a loaded machine.
  const auto settled = last + 350ms, flameEnds = start + 850ms;
  ASSERT_TRUE(recorder().WaitUntil(flameEnds));
  if (SoundOn) EXPECT_GE(recorder().LoudestBetween(start, settled), Audible) << "nothing was heard";
  else EXPECT_LT(recorder().LoudestBetween(start, settled), Audible) << "heard with sound off";
  EXPECT_LT(recorder().LoudestBetween(settled, flameEnds), Audible) << "the first effect went on";
}

INSTANTIATE_TEST_SUITE_P(
    SoundEffects, LastRequestTest,
    testing::Values(FollowUp{"ShortSoundCutsItOff", true, [] { PlaySoundEffect("SOUND_CLICK"); }},
                    FollowUp{"BurstOfShortSounds", true,
                             [] {
                               for (int i = 0; i < 40; ++i) PlaySoundEffect("SOUND_LEGAL");
                             }},
                    FollowUp{"Stop", true, [] { StopSoundEffect(); }},
                    FollowUp{"SoundOff", false, [] { PlaySoundEffect("SOUND_CLICK"); }}),
    [](const testing::TestParamInfo<FollowUp>& info) { return std::string(info.param.name); });

}  // namespace
