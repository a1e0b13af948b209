// The incoming-call dialog: its controls, what it shows of the caller (as
// plain text), the countdown and time-out, its answers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "call_req.h"

namespace {

// The expected top-left corner and text of one label. Only the position is checked, not the size.
struct PlacedLabel {
  const char* name;
  QWidget* control;
  QPoint place;
  const char* caption;
};

// A range of 0..300 with a 100 ms timer gives a 30-second countdown, which is why the caption
// starts at "Нет=30".
TEST(CallReq, ControlsStandInTheirPlacesWithTheirCaptions) {
  TCallReq dlg;
  EXPECT_EQ(dlg.windowTitle(), "Подтверждение вызова");
  EXPECT_EQ(dlg.size(), QSize(313, 160));
  EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
  EXPECT_EQ(dlg.Bevel1->geometry(), QRect(8, 8, 297, 113));
  const PlacedLabel labels[] = {
      {"Label1", dlg.Label1, {16, 16}, "Поступил вызов от:"},
      {"ReqLabel", dlg.ReqLabel, {128, 16}, ""},
      {"Label3", dlg.Label3, {16, 32}, "Вы будете играть:"},
      {"ReqLColor", dlg.ReqLColor, {128, 32}, ""},
      {"Label4", dlg.Label4, {16, 48}, "Размер поля:"},
      {"ReqLSize", dlg.ReqLSize, {128, 48}, ""},
      {"Label2", dlg.Label2, {16, 72}, "Желаете ли Вы принять вызов ?"},
  };
  for (const PlacedLabel& p : labels) {
    auto* label = qobject_cast<QLabel*>(p.control);
    EXPECT_EQ(label->pos(), p.place) << p.name;
    EXPECT_EQ(label->text(), QString::fromUtf8(p.caption)) << p.name;
    // The fixed captions must be plain text too, not just the value labels.
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << p.name;
  }
  EXPECT_EQ(dlg.ReqProgressBar->geometry(), QRect(20, 99, 273, 13));
  EXPECT_EQ(dlg.ReqProgressBar->minimum(), 0);
  EXPECT_EQ(dlg.ReqProgressBar->maximum(), 300);
  EXPECT_EQ(dlg.OkBtn->geometry(), QRect(59, 127, 90, 25));
  EXPECT_EQ(dlg.OkBtn->text(), "Да");
  EXPECT_TRUE(dlg.OkBtn->isDefault());
  EXPECT_EQ(dlg.CancelBtn->geometry(), QRect(163, 127, 90, 25));
  EXPECT_EQ(dlg.CancelBtn->text(), "Нет=30");
  for (QPushButton* button : {dlg.OkBtn, dlg.CancelBtn})
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(dlg.ReqTimer->interval(), 100);
}

// Each caption ends before the value beside it, and every label stays
// inside the frame, with a long caller name shown.
TEST(CallReq, CaptionsLeaveRoomForTheirValues) {
  TCallReq dlg;
  // These caller values are set before FormShow because the value labels are filled from them.
  // Each test that depends on them assigns them itself.
  CallerName = QStringLiteral("ДЛИННОЕИМЯ-ПК");
  CallerColourText = QStringLiteral("Тёмными");
  CallerSizeText = QStringLiteral("10 на 10");
  dlg.FormShow();
  const std::pair<QLabel*, QLabel*> rows[] = {
      {dlg.Label1, dlg.ReqLabel}, {dlg.Label3, dlg.ReqLColor}, {dlg.Label4, dlg.ReqLSize}};
  for (const auto& [caption, value] : rows) {
    // QRect::right() is the last pixel column inside the rectangle, so the strict comparison
    // forbids any overlap between a caption and its value.
    EXPECT_LT(caption->geometry().right(), value->x()) << caption->text().toStdString();
    EXPECT_TRUE(dlg.Bevel1->geometry().contains(value->geometry())) << value->text().toStdString();
  }
  EXPECT_TRUE(dlg.Bevel1->geometry().contains(dlg.Label2->geometry()));
}

struct ShownCase {
  const char* name;
  const char* colour;
  const char* size;
};

class CallReqShow : public testing::TestWithParam<ShownCase> {};

// Each value appears enclosed in double quotes, character for character:
// markup from the peer is never interpreted.
TEST_P(CallReqShow, ShowsTheCallerQuotedAsPlainText) {
  // The caller values are assigned before the dialog is shown, and showing puts them into the
  // labels. ReqShowing is true while the dialog is up and false after reject.
  const ShownCase& c = GetParam();
  CallerName = QString::fromUtf8(c.name);
  CallerColourText = QString::fromUtf8(c.colour);
  CallerSizeText = QString::fromUtf8(c.size);
  TCallReq dlg;
  dlg.show();
  EXPECT_TRUE(dlg.ReqShowing);
  const std::pair<QLabel*, QString> shown[] = {{dlg.ReqLabel, CallerName},
                                               {dlg.ReqLColor, CallerColourText},
                                               {dlg.ReqLSize, CallerSizeText}};
  for (const auto& [label, value] : shown) {
    const QString quoted = '"' + value + '"';
    EXPECT_EQ(label->text(), quoted);
    // As wide as the characters themselves: rich text would drop the tags.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(quoted)) << c.name;
  }
  dlg.reject();
  EXPECT_FALSE(dlg.ReqShowing);
}

// These rows include an empty name, which shows as just two quote marks, along with tags, an
// attribute with quotes and a literal "&lt;". All of them must appear unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallReqShow,
    testing::Values(ShownCase{"GAMEBOX", "светлыми", "8 на 8"},
                    ShownCase{"", "тёмными", "10 на 10"},
                    ShownCase{"<b>BOLD</b><i>x</i>", "тёмными", "8 на 8"},
                    ShownCase{"<img src=\"/etc/x.png\">&lt;", "светлыми", "10 на 10"},
                    ShownCase{"<a href=\"x\">link</a>", "светлыми", "8 на 8"}));

// Caption after a number of ticks: "Нет=" and 30 minus the whole seconds.
class CallReqCountdown : public testing::TestWithParam<std::pair<int, const char*>> {};

// The real timer is stopped right after show, so only the direct ReqTimerTimer calls advance the
// countdown. Each call adds 1 to the bar, and the caption reads 30 minus ticks/10: 9 ticks still
// give "Нет=30", and 155 ticks give 30 - 15, "Нет=15".
TEST_P(CallReqCountdown, CountsDownOncePerSecond) {
  const auto [ticks, caption] = GetParam();
  TCallReq dlg;
  dlg.show();
  dlg.ReqTimer->stop();
  for (int i = 0; i < ticks; ++i) dlg.ReqTimerTimer();
  EXPECT_EQ(dlg.CancelBtn->text(), QString::fromUtf8(caption));
  EXPECT_EQ(dlg.ReqProgressBar->value(), ticks);
  // The dialog stays visible through tick 299 and hides on tick 300, rejected.
  EXPECT_EQ(dlg.isVisible(), ticks < 300);
  if (ticks >= 300) {
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CallReqCountdown,
                         testing::Values(std::pair{0, "Нет=30"}, std::pair{1, "Нет=30"},
                                         std::pair{9, "Нет=30"}, std::pair{10, "Нет=29"},
                                         std::pair{155, "Нет=15"}, std::pair{299, "Нет=1"},
                                         std::pair{300, "Нет=0"}));

// The real timer, quickened, runs the modal dialog out to a refusal.
TEST(CallReq, RunsOutAsARefusal) {
  // A 1 ms interval runs the 300 ticks quickly, and exec returns once the countdown reaches 300.
  // Afterwards the timer must be stopped, not left running.
  TCallReq dlg;
  dlg.ReqTimer->setInterval(1);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_EQ(dlg.CancelBtn->text(), "Нет=0");
  EXPECT_EQ(dlg.ReqProgressBar->value(), 300);
  EXPECT_FALSE(dlg.ReqShowing);
  EXPECT_FALSE(dlg.ReqTimer->isActive());
  EXPECT_GE(clock.elapsed(), 300);  // 300 ticks of at least 1 ms
}

// 120 ticks bring the caption to "Нет=18". The next showing must reset the bar to 0, reset the
// caption to "Нет=30" and restart the timer.
TEST(CallReq, EveryShowingStartsTheCountdownAgain) {
  TCallReq dlg;
  dlg.show();
  dlg.ReqTimer->stop();
  for (int i = 0; i < 120; ++i) dlg.ReqTimerTimer();
  dlg.reject();
  dlg.show();
  EXPECT_EQ(dlg.ReqProgressBar->value(), 0);
  EXPECT_EQ(dlg.CancelBtn->text(), "Нет=30");
  EXPECT_TRUE(dlg.ReqTimer->isActive());
}

// An action to perform on the dialog once its modal loop is running, and the result exec must
// return.
struct AnswerCase {
  const char* what;
  void (*act)(TCallReq&);
  int result;
};

class CallReqAnswer : public testing::TestWithParam<AnswerCase> {};

// The modal dialog answers OK only for Yes; the owner can close it as a
// refusal from outside (the caller left).
TEST_P(CallReqAnswer, EndsTheModalDialog) {
  const AnswerCase& c = GetParam();
  TCallReq dlg;
  // A zero-delay single shot fires only after exec has started its event loop, so each action
  // reaches a visible modal dialog. Capturing c by reference holds because exec blocks until the
  // dialog ends.
  QTimer::singleShot(0, &dlg, [&dlg, &c] { c.act(dlg); });
  EXPECT_EQ(dlg.exec(), c.result) << c.what;
  EXPECT_FALSE(dlg.ReqShowing) << c.what;
  EXPECT_FALSE(dlg.isVisible()) << c.what;
}

// Return sent to the dialog itself accepts through the default OkBtn. Esc, the close box and
// CloseAsRefused all end the dialog as a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallReqAnswer,
    testing::Values(
        AnswerCase{"Enter", [](TCallReq& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted},
        AnswerCase{"Yes", [](TCallReq& d) { QTest::mouseClick(d.OkBtn, Qt::LeftButton); }, QDialog::Accepted},
        AnswerCase{"No", [](TCallReq& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }, QDialog::Rejected},
        AnswerCase{"Esc", [](TCallReq& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        AnswerCase{"close box", [](TCallReq& d) { d.close(); }, QDialog::Rejected},
        AnswerCase{"caller left", [](TCallReq& d) { d.CloseAsRefused(); }, QDialog::Rejected}));

// Enter accepts at every showing, also after the user refused the last call
// with "Нет" (which took the focus then).
TEST(CallReq, EnterAcceptsAgainAfterARefusal) {
  // Clicking CancelBtn refuses the first showing and gives that button the focus.
  TCallReq dlg;
  QTimer::singleShot(0, &dlg, [&dlg] { QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton); });
  ASSERT_EQ(dlg.exec(), QDialog::Rejected);
  for (int showing = 0; showing < 2; ++showing) {
    QWidget* focus = nullptr;
    // The focus is recorded from inside the running loop, falling back to the dialog when nothing
    // has focus so the key still has a target. Each later showing must hand the focus back to
    // OkBtn.
    QTimer::singleShot(0, &dlg, [&dlg, &focus] {
      focus = dlg.focusWidget();
      QTest::keyClick(focus != nullptr ? focus : &dlg, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted) << showing;
    EXPECT_EQ(focus, dlg.OkBtn) << showing;
  }
}

// Once the dialog is hidden and accepted, CloseAsRefused keeps the Accepted result, so a late
// "caller left" cannot overturn the user's yes.
TEST(CallReq, ClosingFromOutsideLeavesAHiddenDialogAlone) {
  TCallReq dlg;
  dlg.show();
  dlg.accept();
  dlg.CloseAsRefused();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}  // namespace
