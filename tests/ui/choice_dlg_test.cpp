// The continuation choice and the centring of dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "choice_dlg.h"
#include "dialog_kit.h"

namespace {

// name becomes the test's name suffix through the generator in the instantiation, act drives the
// open dialog, and expected is what Run must return.
struct ChoiceCase {
  const char* name;
  std::function<void(TChoice&)> act;
  int expected;
};

class ChoiceResult : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceResult, RunGivesTheChosenAction) {
  TChoice dlg;
  int resultOnShow = -1;
  QWidget* focusOnShow = nullptr;
  // Run must reset the result to 0 before showing. The zero-delay timer fires once the modal loop
  // runs, so act and the checks happen while the dialog is open.
  dlg.setResult(99);  // left over from an earlier showing
  QTimer::singleShot(0, &dlg, [&] {
    resultOnShow = dlg.result();
    focusOnShow = dlg.focusWidget();
    GetParam().act(dlg);
  });
  // Closing, Escape and Enter on the focused first button all give 2, the same as Browse.
  EXPECT_EQ(dlg.Run(), GetParam().expected);
  EXPECT_EQ(resultOnShow, 0);
  EXPECT_EQ(focusOnShow, dlg.BitBtn1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceResult,
    testing::Values(
        ChoiceCase{"Browse", [](TChoice& d) { d.BitBtn1->click(); }, 2},
        ChoiceCase{"FromHere", [](TChoice& d) { d.BitBtn2->click(); }, 4},
        ChoiceCase{"FromEnd", [](TChoice& d) { d.BitBtn3->click(); }, 3},
        ChoiceCase{"CloseBox", [](TChoice& d) { d.close(); }, 2},
        ChoiceCase{"Escape", [](TChoice& d) { QTest::keyClick(d.BitBtn3, Qt::Key_Escape); }, 2},
        ChoiceCase{"EnterOnFocused",
                   [](TChoice& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }, 2}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST(Choice, TabOrderStartsWithBrowsing) {
  TChoice dlg;
  EXPECT_EQ(dlg.BitBtn1->nextInFocusChain(), dlg.BitBtn2);
  EXPECT_EQ(dlg.BitBtn2->nextInFocusChain(), dlg.BitBtn3);
}

struct CentreCase {
  QRect main;
  QSize dialog;
  QPoint expected;
};

class Centre : public testing::TestWithParam<CentreCase> {};

TEST_P(Centre, PlacesByIntegerHalvesTowardZero) {
  const CentreCase& c = GetParam();
  QWidget main;
  main.setGeometry(c.main);
  QWidget dialog;
  dialog.resize(c.dialog);
  CentreOver(&dialog, &main);
  EXPECT_EQ(dialog.pos(), c.expected);
}

// The position is the main window's origin plus the truncated half of each size difference. (532 −
// 319) / 2 = 106 and (600 − 145) / 2 = 227. −5 / 2 = −2 and −7 / 2 = −3, both rounded toward zero.
// Equal sizes give the main window's own origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, Centre,
    testing::Values(CentreCase{{100, 50, 532, 600}, {319, 145}, {100 + 106, 50 + 227}},
                    CentreCase{{0, 0, 100, 100}, {105, 107}, {-2, -3}},
                    CentreCase{{-40, 10, 300, 300}, {300, 300}, {-40, 10}}));

}  // namespace
