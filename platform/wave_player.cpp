#include "wave_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <cstring>

namespace {

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct WaveImage {
  QAudioFormat format;
  QByteArray samples;
};

// Finds the format and data chunks of a RIFF WAVE image of PCM samples.
bool ParseWave(const std::vector<std::uint8_t>& image, WaveImage& wave) {
  if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
      std::memcmp(image.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= image.size()) {
    const std::uint8_t* chunk = image.data() + at;
    std::size_t length = Le32(chunk + 4);
    std::size_t available = std::min(length, image.size() - at - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
      int channels = Le16(chunk + 10);
      int rate = static_cast<int>(Le32(chunk + 12));
      int bits = Le16(chunk + 22);
      if (Le16(chunk + 8) != 1 || channels < 1 || rate <= 0) return false;
      wave.format.setSampleRate(rate);
      wave.format.setChannelCount(channels);
      if (bits == 8) wave.format.setSampleFormat(QAudioFormat::UInt8);
      else if (bits == 16) wave.format.setSampleFormat(QAudioFormat::Int16);
      else return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      wave.samples = QByteArray(reinterpret_cast<const char*>(chunk + 8), qsizetype(available));
      return true;
    }
    at += 8 + length + (length & 1);
  }
  return false;
}

class SystemWavePlayer final : public WavePlayer {
 public:
  void Play(const std::vector<std::uint8_t>& image) override {
    Stop();
    WaveImage wave;
    if (!ParseWave(image, wave)) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(wave.format)) return;
    samples_ = wave.samples;
    buffer_ = std::make_unique<QBuffer>(&samples_);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, wave.format);
    sink_->start(buffer_.get());
  }
  void Stop() override {
    if (sink_) sink_->stop();
    sink_.reset();
    buffer_.reset();
  }
  ~SystemWavePlayer() override { Stop(); }

 private:
  QByteArray samples_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QAudioSink> sink_;
};

WavePlayer* installed = nullptr;

}  // namespace

WavePlayer& CurrentWavePlayer() {
  if (installed) return *installed;
  static SystemWavePlayer system;
  return system;
}

void SetWavePlayer(WavePlayer* player) { installed = player; }
