/*
 * Checks the extras generator piece by piece and then as a whole. Synthesized sounds are read as
 * 8-bit wave images whose samples start after a 44-byte header. Bitmaps are written and loaded
 * back through Qt. Text is turned into single-byte Cyrillic and RTF, the font strip is scanned for
 * glyph spans, and the intro mesh is measured and fed broken files. The last test writes every
 * file into a temporary directory, checks the manifest and the set check, then shortens one wave
 * file to see the check fail.
 */
#include "extragen.h"
#include "file_writers.h"
#include "intro_mesh.h"
#include "intro_pictures.h"
#include "rules_text.h"
#include "sounds.h"
#include "synth.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace extragen;

namespace {

// Reads the little-endian 32-bit field starting at byte offset at; the wave and bitmap tests use
// it for the size fields stored in their headers.
uint32_t U32(const QByteArray& b, int at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }

// ---------------------------------------------------------------- sounds

class SoundTest : public testing::TestWithParam<int> {
 protected:
  // Builds the sound set once and shares it among all eleven parameterised instances, instead of
  // synthesizing every sound again for each index.
  static const std::vector<SoundResource>& Sounds() {
    static const std::vector<SoundResource> sounds = MakeSounds();
    return sounds;
  }
};

// Offset 4 must equal the file size minus 8, and offset 40 the data size, so the data starts at
// byte 44. At one byte per sample, 16000 * 11 / 10 = 17600 samples is the 1.1 s limit. Silence is
// 128, so the first and last samples must be 128, and no sample may reach 0 or 255. Every sound
// except SOUND_LEGAL must swing at least 100 from the midline, reaching at least 228 or at most
// 28.
TEST_P(SoundTest, IsShortQuietAtBothEndsAndLoudWithoutClipping) {
  const SoundResource& s = Sounds()[GetParam()];
  const QByteArray& w = s.wave;
  ASSERT_GT(w.size(), 44) << s.name.toStdString();
  EXPECT_EQ(U32(w, 4) + 8, uint32_t(w.size()));
  EXPECT_EQ(U32(w, 40) + 44, uint32_t(w.size()));
  EXPECT_LE(w.size() - 44, 16000 * 11 / 10) << "longer than 1.1 s";
  EXPECT_EQ(uchar(w[44]), 128);
  EXPECT_EQ(uchar(w[w.size() - 1]), 128);
  int lo = 255, hi = 0;
  for (int i = 44; i < w.size(); ++i) lo = std::min(lo, int(uchar(w[i]))), hi = std::max(hi, int(uchar(w[i])));
  EXPECT_GT(lo, 0) << "clipped at the bottom";
  EXPECT_LT(hi, 255) << "clipped at the top";
  // The tick that follows the pointer is meant to be soft.
  if (s.name != "SOUND_LEGAL") {
    EXPECT_GE(std::max(128 - lo, hi - 128), 100) << "peak far below full scale";
  }
}

// Copies only the sample bytes that follow the 44-byte header.
std::vector<uint8_t> SamplesOf(const SoundResource& s) {
  return {s.wave.begin() + 44, s.wave.end()};
}

// A click is over at once; a turning disc knocks when it lands, late in the
// sound, not while it is on edge.
TEST(SoundSet, ClickIsShortAndTheFlipKnocksOnLanding) {
  const auto sounds = MakeSounds();
  auto find = [&](const char* name) {
    for (const SoundResource& s : sounds)
      if (s.name == name) return SamplesOf(s);
    // An unknown name gives an empty vector, so the loops below do not run and the timing checks
    // fail instead of crashing.
    return std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> click = find("SOUND_CLICK");
  int lastLoud = 0;
  for (size_t i = 0; i < click.size(); ++i)
    if (std::abs(int(click[i]) - 128) > 3) lastLoud = int(i);
  // 16000 * 20 / 1000 = 320 samples, so any sample more than 3 away from 128 at index 320 or later
  // fails.
  EXPECT_LT(lastLoud, 16000 * 20 / 1000) << "click rings past 20 ms";
  const std::vector<uint8_t> rotate = find("SOUND_ROTATE");
  size_t loudest = 0;
  for (size_t i = 0; i < rotate.size(); ++i)
    if (std::abs(int(rotate[i]) - 128) > std::abs(int(rotate[loudest]) - 128)) loudest = i;
  // The loudest sample's time must fall between 0.65 s and 0.75 s; for example, index 11200 gives
  // 0.7 s.
  EXPECT_NEAR(double(loudest) / 16000, 0.7, 0.05);
}

// Range(0, 11) yields indices 0 to 10, so MakeSounds must return at least eleven entries.
INSTANTIATE_TEST_SUITE_P(AllEleven, SoundTest, testing::Range(0, 11));

TEST(SoundSet, HasElevenDistinctNamedSounds) {
  const auto sounds = MakeSounds();
  QStringList names;
  for (const auto& s : sounds) names << s.name;
  // Duplicates are removed before counting, so a repeated name brings the count below 11.
  names.removeDuplicates();
  EXPECT_EQ(names.size(), 11);
  for (const QString& n : names) EXPECT_TRUE(n.startsWith("SOUND_")) << n.toStdString();
}

TEST(Finish, ScalesThePeakAndSilencesTheEnds) {
  Signal s(400, 0.0f);
  // A square wave of amplitude 0.3 with a period of 40 samples; Finish must rescale its peak to
  // 0.5 of full scale, that is about 0.5 * 128 = 64 steps from 128, within 1 for rounding.
  for (int i = 0; i < 400; ++i) s[i] = (i % 40 < 20) ? 0.3f : -0.3f;
  const auto out = Finish(s, 0.5f);
  ASSERT_EQ(out.size(), 400u);
  EXPECT_EQ(out.front(), 128);
  EXPECT_EQ(out.back(), 128);
  int peak = 0;
  for (uint8_t v : out) peak = std::max(peak, std::abs(int(v) - 128));
  EXPECT_NEAR(peak, 64, 1);
}

// ---------------------------------------------------------------- bitmaps

struct BmpCase {
  // bits selects the writer: 8 for the palette form (Bmp8File), 1 for the two-level form
  // (Bmp1File).
  int width, height, bits;
};

class BmpTest : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpTest, LoadsBackPixelForPixel) {
  const BmpCase c = GetParam();
  QImage src(c.width, c.height, QImage::Format_Indexed8);
  QVector<QRgb> palette;
  // The red channel equals the index, so every palette entry is distinct and each index maps back
  // to exactly one colour.
  for (int i = 0; i < 256; ++i) palette << qRgb(i, 255 - i, (i * 7) & 255);
  src.setColorTable(palette);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) src.scanLine(y)[x] = uchar(c.bits == 1 ? ((x * 3 + y) % 5 < 2 ? 0 : 255) : (x * 13 + y * 7) & 255);
  QImage grey = src;
  // Bmp1File takes a greyscale image; the 0 and 255 bytes are copied unchanged, so 255 must come
  // back white and 0 black.
  if (c.bits == 1) {
    grey = QImage(c.width, c.height, QImage::Format_Grayscale8);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) grey.scanLine(y)[x] = src.constScanLine(y)[x];
  }
  const QByteArray file = c.bits == 8 ? Bmp8File(src) : Bmp1File(grey);
  // The BMP file header stores the total file size at offset 2.
  EXPECT_EQ(U32(file, 2), uint32_t(file.size()));
  QImage back;
  ASSERT_TRUE(back.loadFromData(file, "BMP"));
  ASSERT_EQ(back.size(), QSize(c.width, c.height));
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const QRgb expected = c.bits == 8 ? src.pixel(x, y) : (grey.constScanLine(y)[x] ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      ASSERT_EQ(back.pixel(x, y), expected) << x << "," << y;
    }
}

// Widths 34, 44, 3, 132 bits and 163 bits give rows whose byte length is not a multiple of four
// (for example 34 → 36, 163 bits → 21 → 24 bytes), so row padding must be written and read back
// correctly.
INSTANTIATE_TEST_SUITE_P(PanelSizes, BmpTest,
                         testing::Values(BmpCase{34, 34, 8}, BmpCase{44, 34, 8}, BmpCase{132, 20, 1},
                                         BmpCase{163, 20, 1}, BmpCase{3, 2, 8}));

// ---------------------------------------------------------------- text

TEST(Cp1251, MapsCyrillicAndKeepsAscii) {
  // ASCII passes through unchanged and each Cyrillic letter or punctuation mark becomes a single
  // byte.
  const QByteArray b = ToCp1251(QString::fromUtf8("Aя{Ёё—А»"));
  EXPECT_EQ(b, QByteArray("A\xFF{\xA8\xB8\x97\xC0\xBB"));
  // A character the converter does not map throws runtime_error instead of being dropped.
  EXPECT_THROW(ToCp1251(QString::fromUtf8("€")), std::runtime_error);
}

TEST(Rtf, EscapesSpecialsAndCyrillicAndBalancesBold) {
  const QByteArray rtf = MarkupToRtf(QString::fromUtf8("#T Ход {a}\\\n- **Пасс** b"));
  // Every output byte must be below 0x80: non-ASCII text becomes \'hh escapes, braces and
  // backslashes get a backslash, and bold turns into \b ... \b0.
  for (char c : rtf) ASSERT_LT(uchar(c), 0x80);
  EXPECT_TRUE(rtf.contains("\\'d5\\'ee\\'e4 \\{a\\}\\\\"));
  EXPECT_TRUE(rtf.contains("\\b \\'cf\\'e0\\'f1\\'f1\\b0  b"));
}

// The escaped form of plain text, as it appears inside a paragraph.
QByteArray Escaped(const char* utf8) {
  const QByteArray rtf = MarkupToRtf(QString::fromUtf8(utf8));
  // The paragraph text starts after the 6-character "\fs20 ", hence the +6, and ends at the last
  // \par.
  const int from = int(rtf.indexOf("\\fs20 ")) + 6;
  return rtf.mid(from, rtf.lastIndexOf("\\par") - from);
}

TEST(Rtf, RulesCarryEveryHeadingAndTerm) {
  const QByteArray rtf = MakeRulesText();
  const char* texts[] = {"Игра \"Кантари\"", "О игре.", "Правила игры.", "Начало и порядок игры.",
                         "Как играть?", "Одиночная игра.", "Сетевая игра.", "Ну вот, пожалуй и все. Удачи!",
                         "Ход.", "Пасс.", "Инвертирование.", "Обоюдный пасс.", "Конец игры.",
                         "Пламенные", "Классические", "Древние", "F1", "F2", "F3", "F4", "F5", "F7", "Alt+L"};
  // Each heading and term is escaped on its own and must appear verbatim inside the full rules
  // document.
  for (const char* t : texts) EXPECT_TRUE(rtf.contains(Escaped(t))) << t;
  // In the RTF font table, charset 204 is Cyrillic.
  EXPECT_TRUE(rtf.contains("\\fcharset204 Arial"));
}

// ---------------------------------------------------------------- font strip

TEST(FontStrip, HoldsEveryGlyphOfTheOrderAsOneRun) {
  const QByteArray strip = MakeFontStrip();
  ASSERT_EQ(strip.size(), kFontStripWidth * kFontStripHeight);
  // GlyphOrder has one entry more than there are glyphs. As in the next test, where 4 is passed
  // and three spans come back, FindGlyphs is given that larger count.
  const int glyphs = int(GlyphOrder().size()) - 1;
  ASSERT_EQ(glyphs, 147);
  const auto spans = FindGlyphs(strip, glyphs + 1);
  ASSERT_EQ(int(spans.size()), glyphs);
  for (int i = 0; i < glyphs; ++i) {
    EXPECT_GE(spans[i].end - spans[i].first, 2) << i;
    if (i > 0) {
      // end is exclusive, so first > previous end leaves at least one blank column between glyphs.
      EXPECT_GT(spans[i].first, spans[i - 1].end) << i;
    }
  }
  // Ink reaches neither the top nor the bottom row: nothing was cut off.
  for (int x = 0; x < kFontStripWidth; ++x) {
    EXPECT_EQ(uchar(strip[x]), 255) << x;
    // Row 19 is the last row; it and row 0 must stay fully white (255).
    EXPECT_EQ(uchar(strip[19 * kFontStripWidth + x]), 255) << x;
  }
}

TEST(FontStrip, FindsGlyphsAsTheIntroDoes) {
  // Three glyphs: columns 8-9, 12-14 (with a faint mark inside), 17.
  QByteArray strip(kFontStripWidth * kFontStripHeight, char(255));
  for (int x : {8, 9, 12, 14, 17}) strip[5 * kFontStripWidth + x] = 0;
  // A value of 254 still counts as ink, so it joins columns 12 and 14 into one span 12..15. Column
  // 17 alone gives the span 17..18.
  strip[7 * kFontStripWidth + 13] = char(254);
  const auto spans = FindGlyphs(strip, 4);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].first, 8);
  EXPECT_EQ(spans[0].end, 10);
  EXPECT_EQ(spans[1].first, 12);
  EXPECT_EQ(spans[1].end, 15);
  EXPECT_EQ(spans[2].first, 17);
  EXPECT_EQ(spans[2].end, 18);
}

// ---------------------------------------------------------------- model

TEST(IntroMesh, StaysInsideTheFrameAndOnTheRampAtEveryAngle) {
  MeshReport r;
  QString error;
  ASSERT_TRUE(MeasureIntroMesh(MakeIntroMesh(), r, error)) << error.toStdString();
  EXPECT_GE(r.minColumn, 0);
  EXPECT_LE(r.maxColumn, 379);
  EXPECT_GE(r.minLine, 1);
  EXPECT_LE(r.maxLine, 260);
  EXPECT_LT(r.maxShade, 256);
  EXPECT_GT(r.maxShade, 128) << "model too dim";
  EXPECT_GT(r.frontFraction, 0.5) << "faces wound inside out";
}

// A one-group mesh holding a single triangle.
QByteArray TriangleMesh(float x2, int index2, int totalFaces) {
  // Writes the "3D" mark, four 16-bit header values (the last is totalFaces) and three floats.
  // Then come the group's two 16-bit values 3 and 1, three xyz vertices and one face of three
  // indices: 68 bytes in all.
  QByteArray m("3D");
  auto u16 = [&](int v) { char b[2]; qToLittleEndian(uint16_t(v), b); m.append(b, 2); };
  auto f32 = [&](float v) { char b[4]; qToLittleEndian(v, b); m.append(b, 4); };
  u16(1), u16(1), u16(3), u16(totalFaces);
  f32(0.3f), f32(0.3f), f32(0.3f);
  u16(3), u16(1);
  f32(0), f32(0), f32(0), f32(1), f32(0), f32(0), f32(x2), f32(0), f32(1);
  u16(0), u16(1), u16(index2);
  return m;
}

TEST(IntroMesh, RejectsBrokenFiles) {
  MeshReport r;
  QString error;
  // With x2 = 0 the vertices are (0,0,0), (1,0,0) and (0,0,1), a proper triangle, so this file
  // must pass.
  EXPECT_TRUE(MeasureIntroMesh(TriangleMesh(0.0f, 2, 1), r, error)) << error.toStdString();
  // Each case breaks one rule: zeroed coordinates make the triangle degenerate, index 3 points
  // past the three vertices, the header declares 2 faces but one is written, the file is cut to 30
  // of its 68 bytes, or a byte is appended.
  const struct {
    QByteArray mesh;
    const char* why;
  } cases[] = {
      {TriangleMesh(2.0f, 2, 1).replace(QByteArray::fromRawData("\0\0\0\x40\0\0\0\0\0\0\x80\x3f", 12), QByteArray(12, 0)), "degenerate"},
      {TriangleMesh(0.0f, 3, 1), "index outside"},
      {TriangleMesh(0.0f, 2, 2), "totals"},
      {TriangleMesh(0.0f, 2, 1).left(30), "cut short"},
      {TriangleMesh(0.0f, 2, 1) + "x", "bytes after"},
  };
  for (const auto& c : cases) {
    // The error is cleared first, so each case must write its own message.
    error.clear();
    EXPECT_FALSE(MeasureIntroMesh(c.mesh, r, error)) << c.why;
    EXPECT_FALSE(error.isEmpty()) << c.why;
  }
}

// ---------------------------------------------------------------- whole set

TEST(Extras, WriteAManifestLineForEveryFileAndPassTheirCheck) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList manifest;
  GenerateExtras(dir.path(), manifest);
  // 11 + 7 + 4 + 15 + 10 + 1 = 48 lines, each split into three words: a name, one of the four
  // kinds, and a file that must exist.
  EXPECT_EQ(manifest.size(), 11 + 7 + 4 + 15 + 10 + 1);
  for (const QString& line : manifest) {
    const QStringList parts = line.split(' ');
    ASSERT_EQ(parts.size(), 3) << line.toStdString();
    EXPECT_TRUE(QStringList({"packed", "raw", "bitmap", "image"}).contains(parts[1])) << line.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(parts[2]))) << line.toStdString();
  }
  QString error;
  EXPECT_TRUE(CheckExtras(dir.path(), error)) << error.toStdString();
  // A damaged sound is caught.
  QFile wav(QDir(dir.path()).filePath("SOUND_CLICK.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadWrite));
  // Dropping the last byte makes the file shorter than its header declares; the check must fail
  // and name the sound.
  wav.resize(wav.size() - 1);
  wav.close();
  EXPECT_FALSE(CheckExtras(dir.path(), error));
  EXPECT_TRUE(error.contains("SOUND_CLICK")) << error.toStdString();
}

}  // namespace
