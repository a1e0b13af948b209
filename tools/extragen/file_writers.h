#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace extragen {

// Little-endian words appended to a file image.
void PutU16(QByteArray& out, uint32_t v);
void PutU32(QByteArray& out, uint32_t v);

// Writes data to path, replacing the file; throws std::runtime_error on failure.
void WriteBytes(const QString& path, const QByteArray& data);

// Reads a whole file; an empty result with ok=false when it cannot be read.
QByteArray ReadBytes(const QString& path, bool& ok);

// A complete RIFF WAVE image: PCM, mono, 16000 Hz, 8-bit unsigned samples.
QByteArray WaveImage(const std::vector<uint8_t>& samples);

// Sample rate of every sound.
constexpr int kSampleRate = 16000;

// A Windows bitmap file of an 8-bit indexed picture (palette of 256 entries).
QByteArray Bmp8File(const QImage& indexed8);

// A Windows bitmap file of a 1-bit picture: palette entry 0 black, 1 white;
// a pixel is white when its grey value is 128 or more.
QByteArray Bmp1File(const QImage& grey);

// Text in the Windows Cyrillic code page; throws on a character it lacks.
QByteArray ToCp1251(const QString& text);

// Puts a planar-free raw byte picture (one byte per pixel) in bottom-up row order.
QByteArray BottomUpGreyBytes(const QImage& grey8);

}  // namespace extragen
