// Windows-1251, the code page of the settings file and of the wire.
#include <gtest/gtest.h>

#include <QSet>

#include "text_codec.h"

namespace {

// Decoding all 256 byte values and encoding the result must give back the same bytes, so each byte
// maps to a character and back.
TEST(Windows1251, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = FromWindows1251(all);
  EXPECT_TRUE(FitsWindows1251(text));
  EXPECT_EQ(ToWindows1251(text), all);
  // 256 distinct characters show that no two bytes decode to the same character.
  EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256);
  EXPECT_FALSE(FitsWindows1251(QStringLiteral("漢")));
}

// One row of the encoding table: a test name, the input text and the bytes expected from it.
struct CodecCase {
  const char* name;
  QString text;
  QByteArray bytes;
};

class Windows1251Table : public testing::TestWithParam<CodecCase> {};

TEST_P(Windows1251Table, EncodesCharacterByCharacter) { EXPECT_EQ(ToWindows1251(GetParam().text), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Windows1251Table,
    testing::Values(CodecCase{"Ascii", QStringLiteral("Hello !"), QByteArray("Hello !")},
                    CodecCase{"Russian", QStringLiteral("Привет"), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")},
                    CodecCase{"YoAndEuro", QStringLiteral("ёЁ€№"), QByteArray("\xb8\xa8\x88\xb9")},
                    CodecCase{"Chinese", QStringLiteral("a漢b"), QByteArray("a?b")},
                    CodecCase{"LatinAccent", QStringLiteral("é"), QByteArray("?")},
                    CodecCase{"Emoji", QString::fromUtf8("x\xF0\x9F\x98\x80y"), QByteArray("x?y")},
                    CodecCase{"Empty", QString(), QByteArray()}),
    [](const testing::TestParamInfo<CodecCase>& info) { return info.param.name; });

}  // namespace
