// The message window: its controls and layout rule, the log and history,
// its keys, and the bounds of the log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QTextBlock>

#include "net_session.h"
#include "send_dlg.h"

namespace {

// Text of the log's last block, which is the line appended most recently.
QString LastLine(const TSendDlg& dlg) { return dlg.ResivedMessages->document()->lastBlock().text(); }

// Checks the state the constructor leaves: captions, which group box holds each control, the
// greeting in an editable field with an empty history, and the button sizes.
TEST(SendDlg, StartsWithItsCaptionsAndGreeting) {
  TSendDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Отправить сообщение...");
  EXPECT_EQ(dlg.size(), QSize(433, 386));
  EXPECT_EQ(dlg.minimumSize(), QSize(240, 220));
  EXPECT_TRUE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(dlg.GroupBox1->title(), "Протокол сообщений");
  EXPECT_EQ(dlg.GroupBox2->title(), "Отправленные сообщения");
  EXPECT_EQ(dlg.ResivedMessages->parentWidget(), dlg.GroupBox1);
  EXPECT_TRUE(dlg.ResivedMessages->isReadOnly());
  EXPECT_EQ(dlg.ResivedMessages->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(dlg.SendedMessages->parentWidget(), dlg.GroupBox2);
  EXPECT_TRUE(dlg.SendedMessages->isEditable());
  EXPECT_EQ(dlg.SendedMessages->currentText(), "Привет !");
  EXPECT_EQ(dlg.SendedMessages->count(), 0);
  EXPECT_EQ(dlg.OKBtn->text(), "Отправить");
  EXPECT_TRUE(dlg.OKBtn->isDefault());
  EXPECT_EQ(dlg.CancelBtn->text(), "Отменить");
  for (QPushButton* button : {dlg.OKBtn, dlg.CancelBtn}) {
    EXPECT_EQ(button->size(), QSize(111, 31));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  }
  EXPECT_EQ(dlg.SizeGrip->size(), QSize(31, 31));
}

// The parameter is the size the window is resized to.
class SendDlgResize : public testing::TestWithParam<QSize> {};

// The layout rule, integer divisions, at the design size, the smallest and
// larger sizes.
TEST_P(SendDlgResize, PlacesTheControlsByTheRule) {
  TSendDlg dlg;
  dlg.show();
  dlg.resize(GetParam());
  const int w = dlg.width(), h = dlg.height();
  // The buttons are centred as a pair, 10 pixels apart and 10 pixels above the bottom. At a width
  // of 433, OK is at (433-232)/2 = 100 and ends at 210, and Cancel is at 443/2 = 221, both by
  // integer division.
  EXPECT_EQ(dlg.OKBtn->geometry(), QRect((w - 111 - 111 - 10) / 2, h - 31 - 10, 111, 31));
  EXPECT_EQ(dlg.CancelBtn->geometry(), QRect((w - 111 + 111 + 10) / 2, h - 31 - 10, 111, 31));
  EXPECT_EQ(dlg.SizeGrip->geometry(), QRect(w - 31, h - 31, 31, 31));
  // The log box gets the height left after the 60-pixel input box, the button row and the margins.
  // At a height of 386 it is 265, and the input box starts at 275.
  const int logBox = h - 60 - 31 - 30;
  EXPECT_EQ(dlg.GroupBox1->geometry(), QRect(5, 5, w - 10, logBox));
  EXPECT_EQ(dlg.GroupBox2->geometry(), QRect(5, logBox + 10, w - 10, 60));
  EXPECT_EQ(dlg.SendedMessages->geometry(), QRect(10, 23, w - 10 - 20, 24));
  EXPECT_EQ(dlg.ResivedMessages->geometry(), QRect(10, 20, w - 10 - 20, logBox - 30));
  // Both buttons inside the window, side by side.
  EXPECT_GE(dlg.OKBtn->x(), 0);
  EXPECT_LE(dlg.CancelBtn->geometry().right(), w - 1);
  EXPECT_LT(dlg.OKBtn->geometry().right(), dlg.CancelBtn->x());
}

// 100x100 is below the minimum size, so resize keeps the window at 240x220, and the rule is
// checked against the width and height read back.
INSTANTIATE_TEST_SUITE_P(Sizes, SendDlgResize,
                         testing::Values(QSize(433, 386), QSize(240, 220), QSize(100, 100),
                                         QSize(801, 603)));

// Sending with the button and sending with Return both emit TextSent and log the text after "<<".
// Each text goes in at index 0 of the history, repeats and empty text included, so the newest
// entry comes first.
TEST(SendDlg, ConfirmingLogsTheTextAndPutsItOnTopOfTheHistory) {
  TSendDlg dlg;
  QSignalSpy sent(&dlg, &TSendDlg::TextSent);
  dlg.show();
  // Opened ready for typing: the field has the focus and its text selected.
  EXPECT_EQ(dlg.focusWidget(), dlg.SendedMessages);
  EXPECT_EQ(dlg.SendedMessages->lineEdit()->selectedText(), "Привет !");
  QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  EXPECT_EQ(LastLine(dlg), "<<Привет !");
  ASSERT_EQ(sent.count(), 1);
  EXPECT_EQ(sent.at(0).at(0).toString(), "Привет !");
  for (const QString& text : {QStringLiteral("второе"), QStringLiteral("второе"), QString()}) {
    // Each round opens the dialog again, because accepting hides it.
    dlg.show();
    dlg.SendedMessages->setEditText(text);
    QTest::keyClick(dlg.SendedMessages->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(sent.last().at(0).toString(), text);
    EXPECT_EQ(LastLine(dlg), "<<" + text);
    EXPECT_EQ(dlg.SendedMessages->currentText(), text);  // the field keeps the text
  }
  // Newest first. The repeated text appears twice and the empty text is kept as well.
  const QStringList history = {"", "второе", "второе", "Привет !"};
  ASSERT_EQ(dlg.SendedMessages->count(), history.size());
  for (int i = 0; i < history.size(); ++i) EXPECT_EQ(dlg.SendedMessages->itemText(i), history[i]);
  // One log line per send: four sends give four blocks.
  EXPECT_EQ(dlg.ResivedMessages->document()->blockCount(), 4);
}

// A text over the limit of one message goes out cut, and the log says so
// after the line sent; a text at the limit goes whole.
TEST(SendDlg, LongTextIsSentCutAndTheLogSaysSo) {
  TSendDlg dlg;
  QSignalSpy sent(&dlg, &TSendDlg::TextSent);
  // A text exactly NetSession::TextLimit characters long.
  const QString limit(NetSession::TextLimit, QLatin1Char('x'));
  dlg.show();
  dlg.SendedMessages->setEditText(limit);
  dlg.accept();
  EXPECT_EQ(sent.last().at(0).toString(), limit);
  EXPECT_EQ(LastLine(dlg), "<<" + limit);
  dlg.show();
  dlg.SendedMessages->setEditText(limit + "yz");
  dlg.accept();
  // Only the first TextLimit characters go out, and the two extra ones are dropped.
  EXPECT_EQ(sent.last().at(0).toString(), limit);
  // The note follows the line of the cut message, so this send added two blocks, three in all.
  EXPECT_EQ(LastLine(dlg), TSendDlg::CutNote);
  EXPECT_TRUE(TSendDlg::CutNote.contains(QString::number(NetSession::TextLimit)));
  EXPECT_EQ(dlg.ResivedMessages->document()->blockCount(), 3);
  // The history keeps the cut text, not what was typed.
  EXPECT_EQ(dlg.SendedMessages->itemText(0), limit);
}

// The parameter is an index into the test's list of controls.
class SendDlgEscape : public testing::TestWithParam<int> {};

// Esc in the log, the input field or on either button closes without sending.
TEST_P(SendDlgEscape, ClosesWithoutSending) {
  TSendDlg dlg;
  QSignalSpy sent(&dlg, &TSendDlg::TextSent);
  const QList<QWidget*> controls = {dlg.ResivedMessages, dlg.SendedMessages->lineEdit(), dlg.OKBtn,
                                    dlg.CancelBtn};
  dlg.show();
  QWidget* control = controls.at(GetParam());
  control->setFocus();
  // An ordinary key first, so that only Esc is shown to close the window.
  QTest::keyClick(control, Qt::Key_A);
  EXPECT_TRUE(dlg.isVisible());
  QTest::keyClick(control, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(sent.count(), 0);
  // Neither the history nor the log received anything.
  EXPECT_EQ(dlg.SendedMessages->count(), 0);
  EXPECT_TRUE(dlg.ResivedMessages->toPlainText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Controls, SendDlgEscape, testing::Range(0, 4));

// Received texts appear after ">>" character for character; markup is text.
TEST(SendDlg, ReceivedTextsAreLoggedAsPlainText) {
  TSendDlg dlg;
  const QStringList texts = {"привет", "", "<b>bold</b>", "<img src=\"x.png\">", "&amp; <br>",
                             "<a href='x'>link</a>"};
  for (const QString& text : texts) {
    dlg.AppendReceived(text);
    EXPECT_EQ(LastLine(dlg), ">>" + text);
  }
  QStringList lines;
  for (const QString& text : texts) lines << ">>" + text;
  // Checks the whole log: each text makes exactly one line, markup such as <br> adds none, and the
  // empty text still makes a line holding only the prefix.
  EXPECT_EQ(dlg.ResivedMessages->toPlainText(), lines.join('\n'));
}

TEST(SendDlg, LogKeepsItsEndInView) {
  TSendDlg dlg;
  dlg.show();
  // Sixty lines overflow the viewport, so the scroll bar has a range, and the newest line must
  // stay in view.
  for (int i = 0; i < 60; ++i) dlg.AppendReceived(QString::number(i));
  QScrollBar* bar = dlg.ResivedMessages->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  const QRect lastLine = dlg.ResivedMessages->cursorRect(
      QTextCursor(dlg.ResivedMessages->document()->lastBlock()));
  // The centre of the last line's cursor rectangle must lie inside the visible viewport.
  EXPECT_TRUE(dlg.ResivedMessages->viewport()->rect().contains(lastLine.center()));
}

// A flood stays bounded: the oldest lines go, a huge text is cut.
TEST(SendDlg, LogIsBoundedInLinesAndLineLength) {
  TSendDlg dlg;
  const int extra = 25;
  // Adds 25 lines past MaxLogLines. The oldest 25, numbered 0 to 24, are dropped, so the first
  // line kept is ">>25".
  for (int i = 0; i < TSendDlg::MaxLogLines + extra; ++i) dlg.AppendReceived(QString::number(i));
  EXPECT_EQ(dlg.ResivedMessages->document()->blockCount(), TSendDlg::MaxLogLines);
  EXPECT_EQ(dlg.ResivedMessages->document()->firstBlock().text(), ">>" + QString::number(extra));
  // A text of 1 MiB is cut to MaxLineLength characters. Adding it still drops the oldest line, so
  // the count stays at the maximum.
  dlg.AppendReceived(QString(1 << 20, QLatin1Char('x')));
  EXPECT_EQ(LastLine(dlg), ">>" + QString(TSendDlg::MaxLineLength, QLatin1Char('x')));
  EXPECT_EQ(dlg.ResivedMessages->document()->blockCount(), TSendDlg::MaxLogLines);
}

}  // namespace
