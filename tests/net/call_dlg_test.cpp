// The call dialog: its controls, the upper-case name field, its keys, and
// the reading of "NAME" and "NAME:PORT".
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>
#include <string>

#include "call_dlg.h"

namespace {

// One row of the parse table: the typed text, whether ParseCallAddress must return a value, and
// the host and port expected when it does. Host and port are not checked for rows that must fail.
struct AddressCase {
  const char* text;
  bool usable;
  const char* host;
  int port;
};

class CallAddressParse : public testing::TestWithParam<AddressCase> {};

// Each text is parsed with 8173 as the default port, so rows without ":PORT" expect 8173. For
// example, "GAMEBOX" yields host "GAMEBOX" and port 8173. The ASSERT on has_value ends the case
// before an empty optional could be dereferenced.
TEST_P(CallAddressParse, ReadsNameAndPort) {
  const AddressCase& c = GetParam();
  const std::optional<CallAddress> address = ParseCallAddress(QString::fromUtf8(c.text), 8173);
  ASSERT_EQ(address.has_value(), c.usable) << c.text;
  if (!c.usable) return;
  EXPECT_EQ(address->host, QString::fromUtf8(c.host));
  EXPECT_EQ(address->port, c.port);
}

// The rows require a port of plain digits in 1..65535. Leading zeros pass ("08174" gives 8174),
// while a sign, a space, a letter, 0, 65536 or an empty port fail. An unbracketed IPv6 address is
// taken whole as the host. A port after an IPv6 address needs brackets with ":" directly after
// "]". An empty host fails, bracketed or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallAddressParse,
    testing::Values(AddressCase{"GAMEBOX", true, "GAMEBOX", 8173},
                    AddressCase{"127.0.0.1", true, "127.0.0.1", 8173},
                    AddressCase{"LOCALHOST:8174", true, "LOCALHOST", 8174},
                    AddressCase{"HOST:1", true, "HOST", 1},
                    AddressCase{"HOST:65535", true, "HOST", 65535},
                    AddressCase{"HOST:08174", true, "HOST", 8174},
                    AddressCase{"::1", true, "::1", 8173},  // an IPv6 address is a plain name
                    AddressCase{"[::1]:8174", true, "::1", 8174},
                    AddressCase{"[2001:DB8::2]", true, "2001:DB8::2", 8173},
                    AddressCase{"[]:8174", false, "", 0},
                    AddressCase{"[::1", false, "", 0},
                    AddressCase{"[::1]8174", false, "", 0},
                    AddressCase{"[::1]:", false, "", 0},
                    AddressCase{"[::1]:65536", false, "", 0},
                    AddressCase{"[FD00::2]:8174", true, "FD00::2", 8174},
                    AddressCase{"[FE80::1%ETH0]:9", true, "FE80::1%ETH0", 9},
                    AddressCase{"[::1]:0", false, "", 0},
                    AddressCase{"", false, "", 0},
                    AddressCase{":8174", false, "", 0},
                    AddressCase{"HOST:", false, "", 0},
                    AddressCase{"HOST:0", false, "", 0},
                    AddressCase{"HOST:65536", false, "", 0},
                    AddressCase{"HOST:99999999999", false, "", 0},
                    AddressCase{"HOST:+81", false, "", 0},
                    AddressCase{"HOST: 81", false, "", 0},
                    AddressCase{"HOST:81A", false, "", 0}));

// The expected parent, geometry and caption of one control, and whether it shows the pointing-hand
// cursor. The name only labels failure messages.
struct Placed {
  const char* name;
  QWidget* control;
  QWidget* parent;
  QRect geometry;
  const char* caption;
  bool hand;
};

// A group box gives its title and any button (push or radio) gives its text. Anything else, such
// as the name field, gives an empty string, which matches "" in the table.
QString CaptionOf(QWidget* w) {
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return {};
}

// Equal minimum and maximum sizes mean the dialog cannot be resized. The title bar keeps only the
// close box.
TEST(CallDlg, ControlsStandInTheirPlacesWithTheirCaptions) {
  TCallDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Вызвать игрока");
  EXPECT_EQ(dlg.size(), QSize(305, 286));
  EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  // Geometries are relative to each control's parent. For example, CallNetWhite sits at (9, 25)
  // inside GroupBox2, which itself sits at (9, 25) inside GroupBox1.
  const Placed table[] = {
      {"GroupBox1", dlg.GroupBox1, &dlg, {9, 9, 288, 152}, "Условия вызова", false},
      {"GroupBox2", dlg.GroupBox2, dlg.GroupBox1, {9, 25, 272, 56}, "Вы играете", false},
      {"CallNetWhite", dlg.CallNetWhite, dlg.GroupBox2, {9, 25, 112, 16}, "Светлыми", true},
      {"CallNetBlack", dlg.CallNetBlack, dlg.GroupBox2, {153, 25, 112, 16}, "Тёмными", true},
      {"GroupBox3", dlg.GroupBox3, dlg.GroupBox1, {9, 89, 272, 56}, "Размер доски", false},
      {"CallNetSize8", dlg.CallNetSize8, dlg.GroupBox3, {9, 25, 112, 16}, "8 на 8", true},
      {"CallNetSize10", dlg.CallNetSize10, dlg.GroupBox3, {153, 25, 112, 16}, "10 на 10", true},
      {"GroupBox4", dlg.GroupBox4, &dlg, {9, 169, 288, 64}, "Имя компьютера", false},
      {"NetCallAddress", dlg.NetCallAddress, dlg.GroupBox4, {16, 25, 257, 24}, "", false},
      {"OKBtn", dlg.OKBtn, &dlg, {33, 245, 111, 31}, "Вызвать", true},
      {"CancelBtn", dlg.CancelBtn, &dlg, {161, 245, 111, 31}, "Отменить", true},
  };
  for (const Placed& p : table) {
    QWidget* w = p.control;
    EXPECT_EQ(w->parentWidget(), p.parent) << p.name;
    EXPECT_EQ(w->geometry(), p.geometry) << p.name;
    EXPECT_EQ(CaptionOf(w), QString::fromUtf8(p.caption)) << p.name;
    // The cursor check compares against p.hand, so controls marked false must not show the
    // pointing hand either.
    EXPECT_EQ(w->cursor().shape() == Qt::PointingHandCursor, p.hand) << p.name;
  }
  // Because OKBtn is the default button, Enter on a radio button or the name field accepts the
  // dialog in CallDlgKeys.
  EXPECT_TRUE(dlg.OKBtn->isDefault());
  EXPECT_FALSE(dlg.CancelBtn->isDefault());
  // Form defaults, which the caller's settings override before each showing.
  EXPECT_TRUE(dlg.CallNetWhite->isChecked());
  EXPECT_TRUE(dlg.CallNetSize10->isChecked());
  EXPECT_FALSE(dlg.CallNetBlack->isChecked());
  EXPECT_FALSE(dlg.CallNetSize8->isChecked());
}

// Colour and size form separate exclusive groups: checking Black unchecks White and leaves the
// size pair alone. The dialog is shown so that the clicks reach visible widgets.
TEST(CallDlg, ChoicesAreTwoIndependentPairs) {
  TCallDlg dlg;
  dlg.show();
  QTest::mouseClick(dlg.CallNetBlack, Qt::LeftButton);
  QTest::mouseClick(dlg.CallNetSize8, Qt::LeftButton);
  EXPECT_TRUE(dlg.CallNetBlack->isChecked());
  EXPECT_FALSE(dlg.CallNetWhite->isChecked());
  EXPECT_TRUE(dlg.CallNetSize8->isChecked());
  EXPECT_FALSE(dlg.CallNetSize10->isChecked());
}

// Typed letters become upper case and the name stays for the next showing.
TEST(CallDlg, NameIsUpperCasedAndKeptBetweenShowings) {
  TCallDlg dlg;
  dlg.show();
  QTest::keyClicks(dlg.NetCallAddress, QStringLiteral("gamebox:8174 "));
  // Cyrillic letters arrive as key events carrying only text, with Qt::Key_unknown. Upper-casing
  // therefore has to work from the event text, not from the key code.
  for (const QString& letter : {QStringLiteral("ё"), QStringLiteral("ж")}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(dlg.NetCallAddress, &press);
  }
  EXPECT_EQ(dlg.NetCallAddress->text(), QStringLiteral("GAMEBOX:8174 ЁЖ"));
  QTest::keyClick(dlg.NetCallAddress, Qt::Key_Return);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  dlg.show();
  EXPECT_EQ(dlg.NetCallAddress->text(), QStringLiteral("GAMEBOX:8174 ЁЖ"));
  // Opened ready to retype the name.
  EXPECT_EQ(dlg.focusWidget(), dlg.NetCallAddress);
  // With the whole name selected, typing replaces it.
  EXPECT_EQ(dlg.NetCallAddress->selectedText(), dlg.NetCallAddress->text());
}

struct KeyCase {
  const char* control;
  Qt::Key key;
  int result;
};

class CallDlgKeys : public testing::TestWithParam<KeyCase> {};

// Enter places the call from the name field and the choices; Esc cancels;
// Enter on a focused button presses that button.
TEST_P(CallDlgKeys, CloseTheDialogWithTheirAnswer) {
  const KeyCase& c = GetParam();
  TCallDlg dlg;
  // The parameter table holds control names, because widget pointers exist only once each test has
  // built its own dialog.
  const std::map<std::string, QWidget*> controls = {
      {"NetCallAddress", dlg.NetCallAddress}, {"CallNetWhite", dlg.CallNetWhite},
      {"CallNetSize8", dlg.CallNetSize8},     {"OKBtn", dlg.OKBtn},
      {"CancelBtn", dlg.CancelBtn}};
  // A result of -1 is neither Accepted nor Rejected, so a key that failed to close the dialog
  // cannot pass on a leftover result.
  dlg.setResult(-1);
  dlg.show();
  QWidget* control = controls.at(c.control);
  control->setFocus();
  QTest::keyClick(control, c.key);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), c.result);
}

// Return on a focused radio button accepts through the default button. Return on a focused
// CancelBtn rejects, so the focused button wins over the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallDlgKeys,
    testing::Values(KeyCase{"NetCallAddress", Qt::Key_Return, QDialog::Accepted},
                    KeyCase{"NetCallAddress", Qt::Key_Enter, QDialog::Accepted},
                    KeyCase{"CallNetWhite", Qt::Key_Return, QDialog::Accepted},
                    KeyCase{"CallNetSize8", Qt::Key_Return, QDialog::Accepted},
                    KeyCase{"OKBtn", Qt::Key_Return, QDialog::Accepted},
                    KeyCase{"CancelBtn", Qt::Key_Return, QDialog::Rejected},
                    KeyCase{"NetCallAddress", Qt::Key_Escape, QDialog::Rejected},
                    KeyCase{"CallNetSize8", Qt::Key_Escape, QDialog::Rejected}));

// The same dialog is shown twice, and each result reflects only the click of its own showing.
TEST(CallDlg, ButtonsAnswerOkAndCancel) {
  TCallDlg dlg;
  dlg.show();
  QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  dlg.show();
  QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}  // namespace
