// A PulseAudio server of our own with a null sink, and a recorder of what
// the sink plays, for checks of the program's sound on a real sound server.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using SoundClock = std::chrono::steady_clock;

// Two steps of an 8-bit wave image, as the 16-bit recording holds them: the
// program's sounds pass this level within their first milliseconds, the
// null sink's silence is 0.
constexpr int Audible = 512;

// Spins without handling events, as the flip animation does.
void BusyFor(SoundClock::duration d);
// How long a wave image stays within one step of silence at its start.
SoundClock::duration LeadingSilence(const std::vector<std::uint8_t>& image);

class SoundServer {
 public:
  ~SoundServer();
  // Starts the server in a runtime folder of its own with a null sink as its
  // default output. False (with Error() saying why) when it cannot.
  bool Start();
  QString Error() const { return error_; }
  QString Address() const;
  static const char* SinkName() { return "kantari_null"; }
  // Sends this process's audio to the server; must come before the first use
  // of the audio output.
  void UseForThisProcess() const;
  // Suspends and resumes the null sink. Left alone it renders silence up to
  // two seconds ahead, so a recorder that joins waits that long for its
  // first block; after a restart it renders at the recorder's pace.
  void RestartSink() const;

 private:
  bool Control(const QStringList& arguments) const;
  QTemporaryDir runtime_;
  QProcess daemon_;
  QString error_;
};

// Records the null sink's monitor (16-bit mono) through parec, noting when
// each block arrived.
class SinkRecorder {
 public:
  static constexpr int Rate = 16000;
  explicit SinkRecorder(const SoundServer& server) : server_(server) {}
  ~SinkRecorder() { Stop(); }
  // Starts recording and waits until the first blocks arrive.
  bool Start();
  void Stop();
  // Waits until the recording covers the moment until.
  bool WaitUntil(SoundClock::time_point until);
  // When the first block holding a sample of at least level (in either
  // direction) after the moment since reached the recorder.
  std::optional<SoundClock::time_point> FirstSoundAfter(SoundClock::time_point since, int level) const;
  // The loudest sample that reached the recorder between from and to.
  int LoudestBetween(SoundClock::time_point from, SoundClock::time_point to) const;
  // Every sample that reached the recorder between from and to.
  std::vector<std::int16_t> SamplesBetween(SoundClock::time_point from, SoundClock::time_point to) const;

 private:
  struct Block {
    SoundClock::time_point arrival;
    std::size_t end;  // samples recorded up to and including this block
  };
  void Run();
  const SoundServer& server_;
  std::unique_ptr<QThread> thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::vector<Block> blocks_;
};
