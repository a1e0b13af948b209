/*
 * Tests the busy panels of TUnPackThread and TConnectThread, the sound effect player that keeps
 * only one effect going, and, through the form fixture, animation with sound off and the tray
 * icon. The sound tests install a RecordingWavePlayer, which names each image by comparing it with
 * the unpacked resources. They reset the global player and SoundOn afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>

#include "busy_picture.h"
#include "form_fixture.h"
#include "sound_effects.h"
#include "tray.h"

namespace {

// Dark caption pixels inside the caption's place on the panel.
int CaptionInk(const QImage& frame, int left) {
  // Counts pixels darker than grey 60 in rows 20..39 and columns left..left+119.
  int ink = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = left; x < left + 120; ++x) ink += qGray(frame.pixel(x, y)) < 60;
  return ink;
}

TEST(BusyPicture, CaptionBlinksTwelveFramesOnTwelveOff) {
  // The thread is stopped and joined first, so ComposeFrame is called directly without racing it.
  // Frames 0–11 show the caption and 12–23 hide it; 240 is ten full 24-frame cycles, so the
  // caption shows again.
  TUnPackThread panel(nullptr, 0, 0);
  panel.Terminate();
  panel.WaitFor();
  EXPECT_GT(CaptionInk(panel.ComposeFrame(0), 65), 50);
  EXPECT_GT(CaptionInk(panel.ComposeFrame(11), 65), 50);
  EXPECT_EQ(CaptionInk(panel.ComposeFrame(12), 65), 0);
  EXPECT_EQ(CaptionInk(panel.ComposeFrame(23), 65), 0);
  EXPECT_GT(CaptionInk(panel.ComposeFrame(240), 65), 50);
  // The icon stands on the panel face: its black background is transparent.
  const QImage frame = panel.ComposeFrame(12);
  // (12, 12) lies inside the icon and (100, 50) on the bare panel; matching colours show the
  // icon's black was not drawn.
  EXPECT_EQ(frame.pixel(12, 12), frame.pixel(100, 50));
}

TEST(BusyPicture, ShowsAtLeastOneFrameAndClearsTheFlagLast) {
  std::atomic<int> frames{0};
  QPoint where;
  {
    TConnectThread panel(
        [&](const QImage& frame, int x, int y) {
          EXPECT_EQ(frame.size(), QSize(250, 60));
          where = QPoint(x, y);
          ++frames;
        },
        141, 236);
    EXPECT_TRUE(BusyPictureRunning);
    panel.Terminate();
    panel.WaitFor();
  }
  EXPECT_FALSE(BusyPictureRunning);
  EXPECT_GE(frames.load(), 1);
  EXPECT_EQ(where, QPoint(141, 236));
}

TEST(SoundEffects, EachEffectCutsOffTheOneBefore) {
  RecordingWavePlayer player;
  SetWavePlayer(&player);
  SoundOn = true;
  PlaySoundEffect("SOUND_CLICK");
  const int stopsBefore = player.stops;
  PlaySoundEffect("SOUND_LEGAL");
  // Starting the second effect must call Stop exactly once.
  EXPECT_EQ(player.stops, stopsBefore + 1);
  EXPECT_EQ(player.played, (std::vector<std::string>{"SOUND_CLICK", "SOUND_LEGAL"}));
  EXPECT_EQ(SoundBuffer, UnpackResourceAlloc("SOUND_LEGAL"));
  StopSoundEffect();
  EXPECT_TRUE(SoundBuffer.empty());

  // With SoundOn false, nothing reaches the player and nothing is buffered. The globals are
  // restored afterwards, since later tests share them.
  SoundOn = false;
  PlaySoundEffect("SOUND_FLAME");
  EXPECT_EQ(player.played.size(), 2u);
  EXPECT_TRUE(SoundBuffer.empty());
  SoundOn = true;
  SetWavePlayer(nullptr);
}

TEST_F(FormTest, WithSoundOffTheAnimationStillPlays) {
  Open("sndef=no\nanief=yes\ngamet=human\n");
  int frames = 0;
  form->FrameShownHook = [&](int) { ++frames; };
  ClickCell(4, 2);
  // One move animation shows 20 frames whether or not sound is on.
  EXPECT_EQ(frames, 20);
  EXPECT_TRUE(sounds.played.empty());
}

}  // namespace

namespace {

TEST_F(FormTest, TrayIconStandsInForTheHiddenWindowUntilClicked) {
  Open("usetr=yes\nanief=no\n");
  // Without a notification area the program minimises as usual, never vanishing.
  form->MinimizeToTray();
  EXPECT_TRUE(form->isVisible());
  form->hide();
  form->Tray->Add();
  form->RestoreFromTray();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Tray->Shown());
  // Closing removes the icon whatever its state.
  form->Tray->Add();
  form->close();
  EXPECT_FALSE(form->Tray->Shown());
}

}  // namespace
