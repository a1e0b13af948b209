/*
 * Builds file images in memory and moves bytes to and from disk. Numeric header fields go through
 * PutU16/PutU32 in little-endian order. WaveImage lays out a fixed 44-byte header before the
 * samples. Both bitmap writers share BmpHeaders and then append rows bottom-up, each padded to a
 * four-byte boundary. ToCp1251 maps text one character to one byte, and BottomUpGreyBytes reverses
 * a grey picture's rows with no padding.
 */
#include "file_writers.h"

#include <QFile>
#include <stdexcept>

namespace extragen {

// Only the low 16 bits of v are written, low byte first; 0x1234 appends 0x34 and then 0x12.
void PutU16(QByteArray& out, uint32_t v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}

void PutU32(QByteArray& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

namespace {

// Bits per row are rounded up to a multiple of 32 and given in bytes. For example, 132 pixels at 1
// bit give 20 bytes, and 34 pixels at 8 bits give 36.
int BmpStride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// File header, information header and palette of a bottom-up bitmap.
QByteArray BmpHeaders(int width, int height, int bits, const QVector<QRgb>& palette) {
  const uint32_t paletteBytes = uint32_t(palette.size()) * 4;
  // Pixel data starts after the 14-byte file header, the 40-byte information header and 4 bytes
  // per palette entry, so 256 entries put it at offset 1078.
  const uint32_t offset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = uint32_t(BmpStride(width, bits) * height);
  QByteArray out;
  out.append("BM");
  PutU32(out, offset + imageBytes);
  PutU32(out, 0);
  PutU32(out, offset);
  PutU32(out, 40);
  PutU32(out, uint32_t(width));
  // A positive height marks the rows as stored bottom-up, which is the order both writers use.
  PutU32(out, uint32_t(height));
  PutU16(out, 1);
  PutU16(out, uint32_t(bits));
  PutU32(out, 0);
  PutU32(out, imageBytes);
  // Resolution fields are in pixels per metre, horizontal and then vertical.
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, uint32_t(palette.size()));
  PutU32(out, 0);
  for (QRgb c : palette) {
    // Each palette entry is stored as blue, green, red and then a zero byte.
    out.append(char(qBlue(c)));
    out.append(char(qGreen(c)));
    out.append(char(qRed(c)));
    out.append(char(0));
  }
  return out;
}

}  // namespace

void WriteBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  // A short write counts as a failure, just like a failed open.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ReadBytes(const QString& path, bool& ok) {
  QFile file(path);
  ok = file.open(QIODevice::ReadOnly);
  return ok ? file.readAll() : QByteArray();
}

QByteArray WaveImage(const std::vector<uint8_t>& samples) {
  const uint32_t dataBytes = uint32_t(samples.size());
  QByteArray out;
  out.append("RIFF");
  // The RIFF size counts the 36 header bytes that follow this field, plus the samples.
  PutU32(out, 36 + dataBytes);
  out.append("WAVEfmt ");
  PutU32(out, 16);
  PutU16(out, 1);                  // PCM
  PutU16(out, 1);                  // mono
  PutU32(out, kSampleRate);
  PutU32(out, kSampleRate);        // bytes per second
  PutU16(out, 1);                  // block align
  PutU16(out, 8);                  // bits per sample
  out.append("data");
  PutU32(out, dataBytes);
  out.append(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size()));
  return out;
}

QByteArray Bmp8File(const QImage& indexed8) {
  if (indexed8.format() != QImage::Format_Indexed8)
    throw std::runtime_error("8-bit bitmap needs an indexed picture");
  QVector<QRgb> palette = indexed8.colorTable();
  // A shorter colour table is padded with black up to 256 entries, matching the palette count
  // written in the header.
  palette.resize(256, qRgb(0, 0, 0));
  QByteArray out = BmpHeaders(indexed8.width(), indexed8.height(), 8, palette);
  const int stride = BmpStride(indexed8.width(), 8);
  for (int y = indexed8.height() - 1; y >= 0; --y) {
    QByteArray row(stride, 0);
    const uchar* line = indexed8.constScanLine(y);
    // Row bytes past the width stay zero as padding.
    for (int x = 0; x < indexed8.width(); ++x) row[x] = char(line[x]);
    out.append(row);
  }
  return out;
}

QByteArray Bmp1File(const QImage& grey) {
  const QImage g = grey.convertToFormat(QImage::Format_Grayscale8);
  QByteArray out = BmpHeaders(g.width(), g.height(), 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
  const int stride = BmpStride(g.width(), 1);
  for (int y = g.height() - 1; y >= 0; --y) {
    QByteArray row(stride, 0);
    const uchar* line = g.constScanLine(y);
    for (int x = 0; x < g.width(); ++x)
      if (line[x] >= 128) row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

QByteArray ToCp1251(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c < 0x80) out.append(char(c));
    else if (c >= 0x0410 && c <= 0x044F) out.append(char(0xC0 + (c - 0x0410)));
    else if (c == 0x0401) out.append(char(0xA8));   // Ё
    else if (c == 0x0451) out.append(char(0xB8));   // ё
    else if (c == 0x00AB) out.append(char(0xAB));   // «
    else if (c == 0x00BB) out.append(char(0xBB));   // »
    else if (c == 0x2014) out.append(char(0x97));   // em dash
    else if (c == 0x2013) out.append(char(0x96));   // en dash
    else if (c == 0x2116) out.append(char(0xB9));   // №
    else if (c == 0x2026) out.append(char(0x85));   // ellipsis
    else if (c == 0x00A0) out.append(char(0xA0));   // no-break space
    else if (c == 0x00B7) out.append(char(0xB7));   // middle dot
    else if (c == 0x2022) out.append(char(0x95));   // bullet
    else throw std::runtime_error("character missing from code page 1251: U+" +
                                  QString::number(c, 16).toStdString());
  }
  return out;
}

QByteArray BottomUpGreyBytes(const QImage& grey8) {
  const QImage g = grey8.convertToFormat(QImage::Format_Grayscale8);
  QByteArray out;
  out.reserve(qsizetype(g.width()) * g.height());
  // There is no row padding, so the result is exactly width * height bytes, last row first.
  for (int y = g.height() - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(g.constScanLine(y)), g.width());
  return out;
}

}  // namespace extragen
