#include "wave_player.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>

#include "wave_image.h"

namespace {

// How much sound the output keeps queued ahead of playback. A shorter image
// is padded with silence to this length, so that the output holds enough to
// start playing as soon as the image is written.
constexpr int QueuedMs = 200;
// How often the rest of a longer image is topped up.
constexpr int FeedMs = 10;

// (The output always gets 16-bit samples, whose silence is 0.)
QByteArray PaddedSamples(const WaveImage& wave, qsizetype length) {
  QByteArray samples = wave.samples;
  if (samples.size() < length) samples.append(length - samples.size(), char(0));
  return samples;
}

// The samples as 16-bit ones with the gain applied. The gain is applied
// here rather than by the output's own volume, which scales the samples in
// their own format: 8-bit samples turned down there lose resolution and
// gain noise, turned down in 16 bits they keep it.
WaveImage Amplified(const WaveImage& wave, float volume) {
  const float gain = std::clamp(volume, 0.0f, 1.0f);
  WaveImage out;
  out.format = wave.format;
  out.format.setSampleFormat(QAudioFormat::Int16);
  const std::vector<float> values = SampleValues(wave);
  out.samples.resize(qsizetype(values.size()) * 2);
  auto* to = reinterpret_cast<std::int16_t*>(out.samples.data());
  for (std::size_t i = 0; i < values.size(); ++i)
    to[i] = std::int16_t(std::clamp<long>(std::lround(values[i] * gain * 32768.0f), -32768, 32767));
  return out;
}

// One image at a time on the system's audio output. It lives on the audio
// thread, and all its work is done there.
class AudioOutput : public QObject {
 public:
  AudioOutput() {
    feeder_.setTimerType(Qt::PreciseTimer);
    feeder_.setInterval(FeedMs);
    connect(&feeder_, &QTimer::timeout, this, &AudioOutput::Feed);
  }
  ~AudioOutput() override { Stop(); }

  void Start(const WaveImage& wave) {
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(wave.format)) return;
    sink_ = std::make_unique<QAudioSink>(device, wave.format);
    sink_->setBufferSize(wave.format.bytesForDuration(QueuedMs * 1000));
    input_ = sink_->start();
    if (!input_) return Stop();
    frameBytes_ = std::max(1, wave.format.bytesPerFrame());
    samples_ = PaddedSamples(wave, sink_->bufferSize());
    written_ = 0;
    Feed();
  }

  void Stop() {
    feeder_.stop();
    input_ = nullptr;
    samples_.clear();
    if (!sink_) return;
    sink_->stop();
    // A sink handles this thread's pending events while it is destroyed;
    // inside Start or Stop they would run a newer request half-way through
    // this one.
    sink_.release()->deleteLater();
  }

 private:
  // Writes as much of the image as the output has room for; what is left
  // waits for the next tick.
  void Feed() {
    qsizetype room = std::min<qsizetype>(sink_->bytesFree(), samples_.size() - written_);
    room -= room % frameBytes_;
    if (room > 0) written_ += std::max<qint64>(0, input_->write(samples_.constData() + written_, room));
    if (written_ >= samples_.size()) feeder_.stop();
    else if (!feeder_.isActive()) feeder_.start();
  }

  QTimer feeder_{this};
  std::unique_ptr<QAudioSink> sink_;
  QIODevice* input_ = nullptr;  // owned by sink_
  QByteArray samples_;
  qsizetype written_ = 0;
  int frameBytes_ = 1;
};

// The system's player: the caller's requests go to an audio thread with its
// own event loop. Only the latest request waits there, so a burst of calls
// costs the output one restart.
class ThreadedWavePlayer final : public WavePlayer {
 public:
  ThreadedWavePlayer() {
    // The audio backend is set up once, on the calling thread.
    QMediaDevices::defaultAudioOutput();
    output_->moveToThread(&thread_);
    thread_.setObjectName("kantari-audio");
    thread_.start();
  }
  ~ThreadedWavePlayer() override {
    QMetaObject::invokeMethod(output_.get(), [this] { output_->Stop(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }

  void Play(const std::vector<std::uint8_t>& image, float volume) override {
    Request request;
    WaveImage wave;
    request.playable = ParseWave(image, wave);
    if (request.playable) request.wave = Amplified(wave, volume);
    Post(std::move(request));
  }
  void Stop() override { Post(Request{}); }

 private:
  struct Request {
    bool playable = false;
    WaveImage wave;
  };

  void Post(Request request) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      wake = !next_;
      next_ = std::move(request);
    }
    if (wake) QMetaObject::invokeMethod(output_.get(), [this] { TakeNext(); }, Qt::QueuedConnection);
  }
  // On the audio thread.
  void TakeNext() {
    std::optional<Request> request;
    {
      std::lock_guard lock(mutex_);
      request.swap(next_);
    }
    if (request && request->playable) output_->Start(request->wave);
    else output_->Stop();
  }

  QThread thread_;
  std::unique_ptr<AudioOutput> output_ = std::make_unique<AudioOutput>();
  std::mutex mutex_;
  std::optional<Request> next_;
};

// Without an application there is no audio output: nothing sounds.
class SilentWavePlayer final : public WavePlayer {
 public:
  void Play(const std::vector<std::uint8_t>&, float) override {}
  void Stop() override {}
};

std::unique_ptr<ThreadedWavePlayer> systemPlayer;
WavePlayer* installed = nullptr;

// Runs while the application object is destroyed: the audio thread ends
// before the multimedia backend does.
void CloseSystemPlayer() { systemPlayer.reset(); }

WavePlayer& SystemPlayer() {
  if (!systemPlayer && QCoreApplication::instance()) {
    systemPlayer = std::make_unique<ThreadedWavePlayer>();
    qAddPostRoutine(CloseSystemPlayer);
  }
  if (systemPlayer) return *systemPlayer;
  static SilentWavePlayer silent;
  return silent;
}

}  // namespace

WavePlayer& CurrentWavePlayer() { return installed ? *installed : SystemPlayer(); }

void SetWavePlayer(WavePlayer* player) { installed = player; }
