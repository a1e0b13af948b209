/*
 * Walks the RIFF chunk list of a WAVE file held in memory. ParseWave needs a fmt chunk before the
 * data chunk. It reads the channels, rate and sample width from the fmt chunk, then copies the
 * data bytes, clipped to what the image holds. SampleValues then scales those bytes to floats
 * according to the chosen width.
 */
#include "wave_image.h"

#include <algorithm>
#include <cstring>

namespace {

// The top byte is widened before shifting so bit 31 never lands in a signed int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool ReadFormat(const std::uint8_t* chunk, QAudioFormat& format) {
  const int channels = Le16(chunk + 10);
  const int rate = static_cast<int>(Le32(chunk + 12));
  const int bits = Le16(chunk + 22);
  // Format code 1 is plain PCM; anything else is refused.
  if (Le16(chunk + 8) != 1 || channels < 1 || rate <= 0) return false;
  format.setSampleRate(rate);
  format.setChannelCount(channels);
  if (bits == 8) format.setSampleFormat(QAudioFormat::UInt8);
  else if (bits == 16) format.setSampleFormat(QAudioFormat::Int16);
  else return false;
  return true;
}

}  // namespace

bool ParseWave(const std::vector<std::uint8_t>& image, WaveImage& wave) {
  if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
      std::memcmp(image.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= image.size()) {
    const std::uint8_t* chunk = image.data() + at;
    const std::size_t length = Le32(chunk + 4);
    const std::size_t available = std::min(length, image.size() - at - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
      if (!ReadFormat(chunk, wave.format)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      wave.samples = QByteArray(reinterpret_cast<const char*>(chunk + 8), qsizetype(available));
      return true;
    }
    // Odd lengths are padded: a 5-byte chunk at offset 12 moves on to 12+8+5+1 = 26.
    at += 8 + length + (length & 1);
  }
  return false;
}

std::vector<float> SampleValues(const WaveImage& wave) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(wave.samples.constData());
  const bool bytes = wave.format.sampleFormat() == QAudioFormat::UInt8;
  // 16-bit images give one value per two bytes; an odd last byte is dropped.
  std::vector<float> values(static_cast<std::size_t>(bytes ? wave.samples.size() : wave.samples.size() / 2));
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = bytes ? float(int(data[i]) - 128) / 128.0f
                      : float(static_cast<std::int16_t>(Le16(data + 2 * i))) / 32768.0f;
  return values;
}
