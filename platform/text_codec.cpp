#include "text_codec.h"

#include <array>
#include <cstdint>

namespace {

// Unicode of the Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t CharOf(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
  return High[byte - 0x80];
}

// The Windows-1251 byte of a character, or -1 when it has none.
int ByteOf(char16_t ch) {
  if (ch < 0x80) return ch;
  if (ch >= 0x0410 && ch <= 0x044F) return 0xC0 + (ch - 0x0410);
  for (int i = 0; i < int(High.size()); ++i)
    if (High[i] == ch) return 0x80 + i;
  return -1;
}

}  // namespace

QString FromWindows1251(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) text.append(QChar(CharOf(std::uint8_t(byte))));
  return text;
}

// A character outside the Basic Multilingual Plane is one character to the
// user: its surrogate pair becomes a single '?'.
QByteArray ToWindows1251(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    const int byte = ByteOf(ch.unicode());
    bytes.append(char(byte < 0 ? '?' : byte));
  }
  return bytes;
}

bool FitsWindows1251(const QString& text) {
  for (const QChar ch : text)
    if (ByteOf(ch.unicode()) < 0) return false;
  return true;
}
