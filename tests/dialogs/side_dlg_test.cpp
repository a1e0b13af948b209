// The options dialog: filling from the globals, its handlers and its keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "app_state.h"
#include "board.h"
#include "search.h"
#include "side_dlg.h"

namespace {

// One set of values for the globals the dialog reads when it is built, one field for each global
// the test writes.
struct Globals {
  bool versusComputer;
  int depth;
  int computerSide;
  bool sound, animation, tray;
  int style;
  int boardSize;
};

class SideDlgCreate : public testing::TestWithParam<Globals> {};

// Every global is written before the dialog is constructed, because the controls take their state
// from the globals then and not later.
TEST_P(SideDlgCreate, CopiesTheGlobalsIntoTheControls) {
  const Globals& g = GetParam();
  VersusComputer = g.versusComputer;
  SearchDepth = g.depth;
  ComputerSide = g.computerSide;
  SoundOn = g.sound;
  AnimationOn = g.animation;
  UseTray = g.tray;
  DiscStyle = g.style;
  BoardSize = g.boardSize;
  const TSideDlg dlg;
  EXPECT_EQ(dlg.RadioButton1->isChecked(), g.versusComputer);
  EXPECT_EQ(dlg.RadioButton2->isChecked(), !g.versusComputer);
  // The colour buttons are enabled only when playing against the computer.
  EXPECT_EQ(dlg.RadioButton3->isEnabled(), g.versusComputer);
  EXPECT_EQ(dlg.RadioButton4->isEnabled(), g.versusComputer);
  EXPECT_EQ(dlg.TrackBar1->value(), g.depth);
  EXPECT_EQ(dlg.GroupBox3->title(), "Уровень игры компьютера " + QString::number(g.depth));
  // Any side other than Dark checks RadioButton4, so Light in the second and third cases lands
  // there.
  EXPECT_EQ(dlg.RadioButton3->isChecked(), g.computerSide == Dark);
  EXPECT_EQ(dlg.RadioButton4->isChecked(), g.computerSide != Dark);
  EXPECT_EQ(dlg.CheckBox1->isChecked(), g.sound);
  EXPECT_EQ(dlg.CheckBox2->isChecked(), g.animation);
  EXPECT_EQ(dlg.CheckBox3->isChecked(), g.tray);
  EXPECT_EQ(dlg.ComboBox1->currentIndex(), g.style);
  // A size of 8 checks RadioButton7 and 10 checks RadioButton8.
  EXPECT_EQ(dlg.RadioButton7->isChecked(), g.boardSize == 8);
  EXPECT_EQ(dlg.RadioButton8->isChecked(), g.boardSize == 10);
}

// The second case turns off play against the computer, so the colour buttons are disabled while
// RadioButton4 still shows Light as checked.
INSTANTIATE_TEST_SUITE_P(Cases, SideDlgCreate,
                         testing::Values(Globals{true, 1, Dark, true, true, true, 0, 8},
                                         Globals{false, 9, Light, false, true, false, 1, 10},
                                         Globals{true, 5, Light, true, false, true, 2, 10}));

TEST(SideDlg, OpponentButtonsSwitchTheColourButtons) {
  VersusComputer = true;
  TSideDlg dlg;
  dlg.show();
  QTest::mouseClick(dlg.RadioButton2, Qt::LeftButton);
  EXPECT_FALSE(dlg.RadioButton1->isChecked());
  EXPECT_FALSE(dlg.RadioButton3->isEnabled());
  EXPECT_FALSE(dlg.RadioButton4->isEnabled());
  // Only the colour buttons are disabled; their group box stays enabled.
  EXPECT_TRUE(dlg.GroupBox2->isEnabled());
  QTest::mouseClick(dlg.RadioButton1, Qt::LeftButton);
  EXPECT_TRUE(dlg.RadioButton3->isEnabled());
  EXPECT_TRUE(dlg.RadioButton4->isEnabled());
}

// The caption follows setValue at once, and show() builds it again from the track bar, so a
// caption overwritten with "stale" is replaced.
TEST(SideDlg, LevelCaptionFollowsTheTrackBarAndIsRenewedOnShow) {
  SearchDepth = 1;
  TSideDlg dlg;
  dlg.TrackBar1->setValue(7);
  EXPECT_EQ(dlg.GroupBox3->title(), "Уровень игры компьютера 7");
  dlg.GroupBox3->setTitle("stale");
  dlg.show();
  EXPECT_EQ(dlg.GroupBox3->title(), "Уровень игры компьютера 7");
}

// Unchecking a size button leaves its sibling as it was; checking still
// unchecks the sibling afterwards.
TEST(SideDlg, SizeButtonUncheckLeavesTheSibling) {
  BoardSize = 8;
  TSideDlg dlg;
  // With size 8 checked, SetSizeButton8(false) unchecks RadioButton7 and leaves RadioButton8
  // unchecked, so neither size is checked.
  dlg.SetSizeButton8(false);
  EXPECT_FALSE(dlg.RadioButton7->isChecked());
  EXPECT_FALSE(dlg.RadioButton8->isChecked());
  // RadioButton8 is now checked, and the next false call must leave it that way.
  dlg.RadioButton8->setChecked(true);
  dlg.SetSizeButton8(false);
  EXPECT_TRUE(dlg.RadioButton8->isChecked());
  dlg.SetSizeButton8(true);
  EXPECT_TRUE(dlg.RadioButton7->isChecked());
  EXPECT_FALSE(dlg.RadioButton8->isChecked());
}

// Esc or Enter in any control closes the dialog; other keys do not.
class SideDlgKeys : public testing::TestWithParam<int> {};

// The dialog is shown again on each round because the previous closing key hid it; the F key must
// leave it visible before the closing key is sent.
TEST_P(SideDlgKeys, CloseTheDialogFromEveryControl) {
  TSideDlg dlg;
  const QList<QWidget*> controls = {
      dlg.RadioButton1, dlg.RadioButton2, dlg.RadioButton3, dlg.RadioButton4,
      dlg.RadioButton7, dlg.RadioButton8, dlg.TrackBar1,    dlg.CheckBox1,
      dlg.CheckBox2,    dlg.CheckBox3,    dlg.ComboBox1,    dlg.BitBtn1};
  for (QWidget* control : controls) {
    dlg.show();
    QTest::keyClick(control, Qt::Key_F);
    EXPECT_TRUE(dlg.isVisible()) << control->metaObject()->className();
    QTest::keyClick(control, Qt::Key(GetParam()));
    EXPECT_FALSE(dlg.isVisible()) << control->metaObject()->className();
  }
}

// Key_Return and Key_Enter are separate keys, and both must close the dialog.
INSTANTIATE_TEST_SUITE_P(Keys, SideDlgKeys,
                         testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter));

// Each singleShot with no delay runs inside the event loop of the exec that follows it; if any way
// of closing did not end that loop, the test would hang. Only the button's result is checked, and
// it must be Accepted.
TEST(SideDlg, EveryWayOfClosingEndsTheModalRun) {
  TSideDlg dlg;
  QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(dlg.CheckBox2, Qt::Key_Return); });
  dlg.exec();
  QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
  dlg.exec();
  QTimer::singleShot(0, &dlg, [&] { dlg.BitBtn1->click(); });
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
}

}  // namespace
