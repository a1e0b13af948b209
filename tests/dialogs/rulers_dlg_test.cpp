#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>

#include "rtf_reader.h"
#include "rulers_dlg.h"

namespace {

// The look of the character at a position of the document.
QTextCharFormat FormatAt(QTextDocument& doc, int position) {
  QTextCursor cursor(&doc);
  cursor.setPosition(position + 1);
  return cursor.charFormat();
}

TEST(RtfReader, ReadsParagraphsLooksAndCyrillicBytes) {
  QTextDocument doc;
  ReadRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
          "\\pard\\qc\\b\\fs32 \\'c8\\'e3\\'f0\\'e0\\b0\\par"
          "\\pard\\ql\\fs20 a {\\i b} c\\par}",
          &doc);
  ASSERT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.firstBlock().text(), "Игра");
  EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(FormatAt(doc, 0).fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(doc, 0).fontPointSize(), 16.0);
  const QTextBlock second = doc.firstBlock().next();
  EXPECT_EQ(second.text(), "a b c");  // the font table is not text
  const int b = second.position() + 2;
  EXPECT_TRUE(FormatAt(doc, b).fontItalic());
  EXPECT_FALSE(FormatAt(doc, b + 2).fontItalic());  // the group ended the italics
  EXPECT_EQ(FormatAt(doc, b).fontWeight(), QFont::Normal);
}

// Reads one paragraph of `pieces` pieces of alternating look into `doc`, laid
// out as a view would; returns how many changes the document reported.
int ReadAlternatingLooks(int pieces, QTextDocument& doc) {
  QByteArray rtf = "{\\rtf1\\pard ";
  for (int i = 0; i < pieces; ++i) rtf += i % 2 ? "\\b x" : "\\b0 y";
  rtf += "\\par}";
  doc.documentLayout();
  QSignalSpy changes(&doc, &QTextDocument::contentsChange);
  ReadRtf(rtf, &doc);
  return int(changes.count());
}

// Every change of look is kept, and the document is filled in one edit: a
// paragraph laid out again after each piece took time growing with the
// square of its length.
TEST(RtfReader, ReadsManyLooksInOneParagraphInOneEdit) {
  constexpr int Pieces = 300;
  QTextDocument doc, shortDoc;
  const int changes = ReadAlternatingLooks(Pieces, doc);
  ASSERT_EQ(doc.blockCount(), 1);
  ASSERT_EQ(doc.firstBlock().length(), Pieces + 1);
  for (int i = 0; i < Pieces; ++i)
    ASSERT_EQ(FormatAt(doc, i).fontWeight(), i % 2 ? QFont::Bold : QFont::Normal) << i;
  EXPECT_EQ(changes, ReadAlternatingLooks(Pieces / 10, shortDoc));
}

// The font table names the faces; text without \f is in the default face.
TEST(RtfReader, FontTableGivesTheFaces) {
  QTextDocument doc;
  ReadRtf("{\\rtf1\\deff1{\\fonttbl{\\f0\\fmodern Courier New;}{\\f1\\fswiss\\fcharset204 Arial;}}"
          "\\pard a{\\f0 b}c\\par}",
          &doc);
  ASSERT_EQ(doc.firstBlock().text(), "abc");
  EXPECT_EQ(FormatAt(doc, 0).fontFamilies().toStringList(), QStringList{"Arial"});
  EXPECT_EQ(FormatAt(doc, 1).fontFamilies().toStringList(), QStringList{"Courier New"});
  EXPECT_EQ(FormatAt(doc, 2).fontFamilies().toStringList(), QStringList{"Arial"});
  // Arial is shown in an installed face with its metrics.
  EXPECT_EQ(QFontInfo(FormatAt(doc, 0).font()).family(), "Liberation Sans");
}

TEST(RulersDlg, HoldsTheRulesAndKeepsItsLayoutAtTheSmallestSize) {
  TRulersDlg dialog;
  const QString text = dialog.Memo1->toPlainText();
  for (const char* heading : {"Игра \"Кантари\"", "О игре.", "Правила игры.", "Начало и порядок игры.",
                              "Как играть?", "Одиночная игра.", "Сетевая игра."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
  EXPECT_TRUE(dialog.Memo1->isReadOnly());

  dialog.show();
  dialog.resize(100, 100);
  EXPECT_EQ(dialog.size(), QSize(200, 200));
  EXPECT_EQ(dialog.BitBtn1->geometry(), QRect((200 - 111) / 2, 200 - 31 - 10, 111, 31));
  EXPECT_EQ(dialog.Memo1->geometry(), QRect(5, 5, 190, 200 - 31 - 10 - 15));
  EXPECT_EQ(dialog.SizeGrip->geometry().bottomRight(), QPoint(199, 199));
}

TEST(RulersDlg, EscOrEnterInTheTextCloses) {
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    TRulersDlg dialog;
    dialog.show();
    QTest::keyClick(dialog.Memo1, static_cast<Qt::Key>(key));
    EXPECT_FALSE(dialog.isVisible()) << key;
  }
}

}  // namespace
