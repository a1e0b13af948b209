/*
 * Tests of the options dialog on a game already under way: each test plays a move, sets some
 * dialog controls through ChangeOptions, and checks which changes keep the position and which
 * start a new game. The modal handler is registered before the dialog opens, because the menu
 * click blocks until the dialog closes.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

#include "board_view.h"
#include "form_fixture.h"
#include "grholder.h"

namespace {

class OptionsTest : public FormTest {
 protected:
  // Opens the options dialog, lets change() set its controls, closes it.
  void ChangeOptions(const std::function<void()>& change) {
    // The change callback is captured by value, so the handler can call it after ChangeOptions has
    // returned.
    WhenModal([&, change](QWidget* w) {
      change();
      static_cast<QDialog*>(w)->accept();
    });
    form->OptionsItemClick();
  }
};

TEST_F(OptionsTest, NothingTouchedChangesNothing) {
  Open();
  ClickCell(4, 2);
  const Board board = BoardStack[0];
  ChangeOptions([] {});
  EXPECT_EQ(BoardStack[0], board);
  // One click with two recorded moves shows the record was kept through the dialog.
  EXPECT_EQ(GameRecord->count, 2);
  EXPECT_EQ(PanelText(2), "Ход 2/2");
}

TEST_F(OptionsTest, LevelAloneKeepsTheGame) {
  Open();
  ClickCell(4, 2);
  ChangeOptions([&] { sideDlg->TrackBar1->setValue(4); });
  EXPECT_EQ(SearchDepth, 4);
  EXPECT_EQ(GameRecord->count, 2);
}

TEST_F(OptionsTest, PlayingDarkMakesTheComputerOpen) {
  Open();
  ClickCell(4, 2);
  ChangeOptions([&] { sideDlg->RadioButton4->setChecked(true); });
  EXPECT_EQ(ComputerSide, Light);
  // The restart leaves one recorded move, the computer's opening as light.
  EXPECT_EQ(GameRecord->count, 1);
  EXPECT_EQ(BoardStack[0][53], Light);
  EXPECT_EQ(PanelText(0), "Ходят тёмные");
}

TEST_F(OptionsTest, LargerBoardStartsAGameInALargerWindow) {
  Open();
  ClickCell(4, 2);
  ChangeOptions([&] { sideDlg->RadioButton8->setChecked(true); });
  EXPECT_EQ(BoardSize, 10);
  EXPECT_EQ(form->Board->width(), 534);
  EXPECT_EQ(form->Board->height(), 534);
  EXPECT_EQ(WorkWidth, 530);
  EXPECT_FALSE(form->Board->HasBusyFrame());  // the busy panel has gone
  EXPECT_EQ(BoardStack[0], StartBoard(10));
  EXPECT_EQ(PanelText(2), "Ход 0/0");
}

TEST_F(OptionsTest, StyleChangeKeepsThePositionWithTheNewFrames) {
  Open("anief=no\ngamet=human\n");
  ClickCell(4, 2);
  const Board board = BoardStack[0];
  ChangeOptions([&] { sideDlg->ComboBox1->setCurrentIndex(1); });
  EXPECT_EQ(DiscStyle, 1);
  EXPECT_EQ(form->LastFrame, 14);
  EXPECT_EQ(SheetWidth, 915);
  EXPECT_EQ(BoardStack[0], board);
  EXPECT_EQ(GameRecord->count, 1);
  // Animations now step through 15 frames.
  AnimationOn = true;
  int frames = 0;
  form->FrameShownHook = [&](int) { ++frames; };
  ClickCell(5, 2);
  // LastFrame 14 means frames 0 to 14, which the hook counts as 15 calls.
  EXPECT_EQ(frames, 15);
}

}  // namespace
