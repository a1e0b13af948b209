/*
 * Produces every extra resource file, then later reads them back to verify them. GenerateExtras
 * builds each resource from its generator, and Sink writes it and records a manifest line.
 * CheckExtras reads the same file names in a fixed order and stops at the first file that is
 * missing or fails its check, putting the reason in error. The checks parse headers at fixed byte
 * offsets with little-endian helpers, so they rely on the exact layouts the file writers produce.
 */
#include "extragen.h"

#include "busy_pictures.h"
#include "file_writers.h"
#include "intro_mesh.h"
#include "intro_pictures.h"
#include "rules_text.h"
#include "small_pictures.h"
#include "sounds.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>
#include <stdexcept>

using namespace extragen;

namespace {

// Sizes of the unpacked intro pictures.
constexpr int kBackfonBytes = kTextureSide * kTextureSide * 3;
// The font strip and the foreground use one byte per pixel, while the backdrop texture uses three.
constexpr int kFontBytes = kFontStripWidth * kFontStripHeight;
constexpr int kFrontBytes = kIntroWidth * kIntroHeight;

// Holds a reference to the caller's list, so each Put appends to it directly. The file is written
// first, so a failed write throws before any manifest line is added.
struct Sink {
  QDir dir;
  QStringList& manifest;
  void Put(const QString& name, const char* kind, const QString& file, const QByteArray& data) {
    WriteBytes(dir.filePath(file), data);
    // For example, name INTRO_GRAD, kind raw and file INTRO_GRAD.bin give the line "INTRO_GRAD raw
    // INTRO_GRAD.bin".
    manifest << name + ' ' + kind + ' ' + file;
  }
};

// Encodes through an in-memory buffer, which must be open for writing before save. An encoding
// failure throws, just like a failed file write.
QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("cannot encode PNG");
  return bytes;
}

// Bitmaps of the busy panels: name, expected size and depth.
struct BitmapFormat {
  const char* name;
  int width, height, bits;
  bool blackBackground;
};
// The sizes and depths here must match what the Make functions and Bmp8File/Bmp1File produce.
// blackBackground selects the corner colour that CheckBitmap expects.
const BitmapFormat kBitmaps[] = {{"CONNECT_BMP", 34, 34, 8, true},
                               {"CONNECT_TXT", 132, 20, 1, false},
                               {"PACK_BMP", 44, 34, 8, true},
                               {"PACK_TXT", 163, 20, 1, false}};

// Only these wave files are read back, while GenerateExtras writes whatever names MakeSounds
// returns.
const char* const kSoundNames[] = {"SOUND_BUGS", "SOUND_CLICK", "SOUND_CONNECT", "SOUND_CONNECTED",
                                   "SOUND_DISCONNECT", "SOUND_FLAME", "SOUND_HINTA", "SOUND_HINTM",
                                   "SOUND_LEGAL", "SOUND_MESSAGE", "SOUND_ROTATE"};

}  // namespace

void GenerateExtras(const QString& outDir, QStringList& manifestLines) {
  QDir dir(outDir);
  // An existing directory is reused, and WriteBytes truncates any file already in it.
  if (!dir.exists() && !QDir().mkpath(outDir)) throw std::runtime_error("cannot create " + outDir.toStdString());
  Sink sink{dir, manifestLines};
  for (const SoundResource& s : MakeSounds()) sink.Put(s.name, "packed", s.name + ".wav", s.wave);
  sink.Put("INTRO_BACKFON", "packed", "INTRO_BACKFON.bgr", MakeIntroTexture());
  sink.Put("INTRO_FONTIM", "packed", "INTRO_FONTIM.raw", MakeFontStrip());
  sink.Put("INTRO_FRONTIM", "packed", "INTRO_FRONTIM.raw", MakeForeground());
  sink.Put("INTRO_GRAD", "raw", "INTRO_GRAD.bin", MakeShadeRamp());
  sink.Put("INTRO_3DMESH", "raw", "INTRO_3DMESH.3d", MakeIntroMesh());
  sink.Put("RULERS_TEXT", "raw", "RULERS_TEXT.rtf", MakeRulesText());
  sink.Put("BETA_FLAG", "raw", "BETA_FLAG.bin", QByteArray("BETA"));
  sink.Put("CONNECT_BMP", "bitmap", "CONNECT_BMP.bmp", Bmp8File(MakeConnectIcon()));
  sink.Put("CONNECT_TXT", "bitmap", "CONNECT_TXT.bmp", Bmp1File(MakeConnectCaption()));
  sink.Put("PACK_BMP", "bitmap", "PACK_BMP.bmp", Bmp8File(MakePackIcon()));
  sink.Put("PACK_TXT", "bitmap", "PACK_TXT.bmp", Bmp1File(MakePackCaption()));
  for (const SmallPicture& pic : MakeSmallPictures()) sink.Put(pic.name, "image", pic.name + ".png", PngBytes(pic.image));
}

// ---------------------------------------------------------------- checking

namespace {

// Callers must make sure the bytes at at exist; each check tests the size before reading a field.
uint32_t U32(const QByteArray& b, int at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }
uint16_t U16(const QByteArray& b, int at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }

QString CheckWave(const QByteArray& w) {
  // The offsets follow the WaveImage layout: RIFF length at 4, format tag at 20, channels at 22,
  // rate at 24, bits at 34, and data size at 40, with samples from 44.
  if (w.size() < 46 || w.left(4) != "RIFF" || w.mid(8, 8) != "WAVEfmt ") return "not a RIFF WAVE image";
  // The RIFF length counts everything after the first 8 bytes, so a 1000-byte file must store 992.
  if (U32(w, 4) + 8 != uint32_t(w.size())) return "RIFF length does not match the file size";
  if (U16(w, 20) != 1 || U16(w, 22) != 1 || U32(w, 24) != 16000 || U16(w, 34) != 8)
    return "not PCM mono 16000 Hz 8-bit";
  if (w.mid(36, 4) != "data" || U32(w, 40) + 44 != uint32_t(w.size())) return "data chunk does not fill the file";
  // 128 is silence for unsigned 8-bit samples, and both the first sample and the last byte must
  // equal it.
  if (uchar(w[44]) != 128 || uchar(w[w.size() - 1]) != 128) return "does not start and end in silence";
  return {};
}

QString CheckFontStrip(const QByteArray& strip) {
  // Each of the kFontStripHeight rows must begin with 7 white (255) bytes.
  if (strip.size() != kFontBytes) return "wrong size";
  for (int r = 0; r < kFontStripHeight; ++r)
    for (int c = 0; c < 7; ++c)
      if (uchar(strip[r * kFontStripWidth + c]) != 255) return "first columns are not blank";
  // The strip must hold one glyph fewer than GlyphOrder has entries, as counted by FindGlyphs.
  const int glyphs = int(GlyphOrder().size()) - 1;
  if (int(FindGlyphs(strip, glyphs + 1).size()) != glyphs) return "glyph count differs from the glyph order";
  return {};
}

QString CheckForeground(const QByteArray& front) {
  if (front.size() != kFrontBytes) return "wrong size";
  // The first 37 rows, 37 * kIntroWidth bytes, must be entirely white.
  for (int i = 0; i < 37 * kIntroWidth; ++i)
    if (uchar(front[i]) != 255) return "rows of the scrolling message are not free";
  return {};
}

QString CheckRamp(const QByteArray& ramp) {
  // The ramp has 256 entries, starts at 8, ends at 255 and never decreases; equal neighbours are
  // allowed.
  if (ramp.size() != 256 || uchar(ramp[0]) != 8 || uchar(ramp[255]) != 255) return "not a ramp from 8 to 255";
  for (int i = 1; i < 256; ++i)
    if (uchar(ramp[i]) < uchar(ramp[i - 1])) return "ramp falls somewhere";
  return {};
}

QString CheckMesh(const QByteArray& mesh) {
  MeshReport r;
  QString error;
  if (!MeasureIntroMesh(mesh, r, error)) return error;
  if (r.minColumn < 0 || r.maxColumn > 379 || r.minLine < 1 || r.maxLine > 260) return "model leaves the frame";
  if (r.maxShade > 255) return "shade runs past the ramp";
  if (r.frontFraction < 0.5) return "faces wound the wrong way";
  return {};
}

QString CheckRtf(const QByteArray& rtf) {
  if (!rtf.startsWith("{\\rtf1") || !rtf.contains("\\ansicpg1251")) return "not a Cyrillic RTF document";
  int depth = 0;
  for (char c : rtf) {
    // Every byte must be 7-bit, so Cyrillic letters have to be escaped. A depth below zero at any
    // point, or a depth other than zero at the end, fails.
    if (uchar(c) >= 0x80) return "unescaped non-ASCII byte";
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    if (depth < 0) return "unbalanced braces";
  }
  return depth == 0 ? QString() : "unbalanced braces";
}

QString CheckBitmap(const QByteArray& bmp, const BitmapFormat& format) {
  // The offsets follow BmpHeaders: file size at 2, width at 18, height at 22 and bit count at 28.
  if (bmp.size() < 54 || bmp.left(2) != "BM" || U32(bmp, 2) != uint32_t(bmp.size())) return "not a bitmap file";
  if (int(U32(bmp, 18)) != format.width || int(U32(bmp, 22)) != format.height || U16(bmp, 28) != format.bits)
    return "wrong size or depth";
  QImage image;
  if (!image.loadFromData(bmp, "BMP")) return "bitmap does not load";
  // Pixel (0, height - 1) is the bottom-left corner of the loaded picture, which is the first
  // pixel stored in the bottom-up file.
  const QRgb corner = image.pixel(0, format.height - 1);
  if (corner != (format.blackBackground ? qRgb(0, 0, 0) : qRgb(255, 255, 255))) return "wrong transparent corner colour";
  return {};
}

QString CheckPng(const QByteArray& png, const QString& name) {
  QImage image;
  if (!image.loadFromData(png, "PNG")) return "does not load";
  // ICON_APP must be 64 x 64, and every other picture must be 16 x 16.
  const int side = name == "ICON_APP" ? 64 : 16;
  return image.width() == side && image.height() == side ? QString() : "wrong size";
}

}  // namespace

bool CheckExtras(const QString& outDir, QString& error) {
  const QDir dir(outDir);
  // Sets error only when the file cannot be opened. Together with fail, the form "!read || fail"
  // returns at the first problem of either kind.
  auto read = [&](const QString& file, QByteArray& data) {
    bool ok = false;
    data = ReadBytes(dir.filePath(file), ok);
    if (!ok) error = file + ": missing";
    return ok;
  };
  auto fail = [&](const QString& file, const QString& why) {
    // An empty reason means the check passed, so nothing is recorded.
    if (why.isEmpty()) return false;
    error = file + ": " + why;
    return true;
  };
  QByteArray data;
  for (const char* name : kSoundNames) {
    const QString file = QString(name) + ".wav";
    if (!read(file, data) || fail(file, CheckWave(data))) return false;
  }
  // The backdrop texture is checked for size only.
  if (!read("INTRO_BACKFON.bgr", data) || fail("INTRO_BACKFON.bgr", data.size() == kBackfonBytes ? "" : "wrong size")) return false;
  if (!read("INTRO_FONTIM.raw", data) || fail("INTRO_FONTIM.raw", CheckFontStrip(data))) return false;
  if (!read("INTRO_FRONTIM.raw", data) || fail("INTRO_FRONTIM.raw", CheckForeground(data))) return false;
  if (!read("INTRO_GRAD.bin", data) || fail("INTRO_GRAD.bin", CheckRamp(data))) return false;
  if (!read("INTRO_3DMESH.3d", data) || fail("INTRO_3DMESH.3d", CheckMesh(data))) return false;
  if (!read("RULERS_TEXT.rtf", data) || fail("RULERS_TEXT.rtf", CheckRtf(data))) return false;
  if (!read("BETA_FLAG.bin", data) || fail("BETA_FLAG.bin", data == "BETA" ? "" : "not BETA")) return false;
  for (const BitmapFormat& format : kBitmaps) {
    const QString file = QString(format.name) + ".bmp";
    if (!read(file, data) || fail(file, CheckBitmap(data, format))) return false;
  }
  QStringList pictures;
  // Gives MENU_00 to MENU_14, zero-padded to two digits.
  for (int i = 0; i < 15; ++i) pictures << QString("MENU_%1").arg(i, 2, 10, QChar('0'));
  pictures << "BUTTON_NEXT" << "BUTTON_OK" << "BUTTON_YES" << "BUTTON_CANCEL" << "BUTTON_NO" << "BUTTON_CALL"
           << "BUTTON_SEND" << "BUTTON_CONTINUE_HERE" << "BUTTON_CONTINUE_END" << "BUTTON_BROWSE" << "ICON_APP";
  for (const QString& name : pictures)
    if (!read(name + ".png", data) || fail(name + ".png", CheckPng(data, name))) return false;
  return true;
}
