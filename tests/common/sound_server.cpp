/*
 * Runs a private PulseAudio daemon for sound tests and records what reaches its null sink.
 * SoundServer::Start checks the tools, launches the daemon inside a temporary folder, polls it
 * through pactl and makes a null sink the default output. SinkRecorder runs parec on that sink's
 * monitor on a thread of its own. It appends samples and arrival-stamped block ends under one
 * mutex, which every query also takes. The recorder holds the server by reference, so the server
 * must outlive it.
 */
#include "sound_server.h"

#include <QStandardPaths>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>

#include "wave_image.h"

namespace {

// The server goes when the process that started it goes, however it ends.
void EndWithParent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

}  // namespace

// Polls the steady clock in a tight loop, keeping the thread busy without sleeping or yielding.
void BusyFor(SoundClock::duration d) {
  const auto until = SoundClock::now() + d;
  while (SoundClock::now() < until) {
  }
}

SoundClock::duration LeadingSilence(const std::vector<std::uint8_t>& image) {
  WaveImage wave;
  // An image that does not parse has no leading silence: zero duration.
  if (!ParseWave(image, wave)) return {};
  const int silence = wave.format.sampleFormat() == QAudioFormat::UInt8 ? 0x80 : 0;
  const int step = wave.format.sampleFormat() == QAudioFormat::UInt8 ? 1 : 256;
  const int bytes = wave.format.bytesPerSample();
  qsizetype i = 0;
  for (; i + bytes <= wave.samples.size(); i += bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(wave.samples.constData() + i);
    const int value = bytes == 1 ? p[0] : std::int16_t(p[0] | p[1] << 8);
    // Two steps end the silence: an 8-bit 0x82 or a 16-bit 512 stops the scan, while 0x81 or 511
    // do not.
    if (std::abs(value - silence) >= 2 * step) break;
  }
  return std::chrono::microseconds(wave.format.durationForBytes(qint32(i)));
}

SoundServer::~SoundServer() {
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) {
    daemon_.kill();
    daemon_.waitForFinished(3000);
  }
}

// The same socket path is passed to the daemon's protocol module in Start.
QString SoundServer::Address() const { return "unix:" + runtime_.filePath("native"); }

void SoundServer::UseForThisProcess() const { qputenv("PULSE_SERVER", Address().toLocal8Bit()); }

bool SoundServer::Control(const QStringList& arguments) const {
  QProcess pactl;
  pactl.start("pactl", QStringList{"-s", Address()} + arguments);
  // Success needs pactl to finish within five seconds, exit normally and return 0.
  return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

void SoundServer::RestartSink() const {
  Control({"suspend-sink", SinkName(), "1"});
  Control({"suspend-sink", SinkName(), "0"});
}

bool SoundServer::Start() {
  for (const char* tool : {"pulseaudio", "pactl", "parec"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      error_ = QString("%1 is not installed (packages pulseaudio, pulseaudio-utils)").arg(tool);
      return false;
    }
  if (!runtime_.isValid()) {
    error_ = "no temporary folder for the sound server";
    return false;
  }
  // The server keeps its state, cookie and socket in its own folder, so it
  // meets no other server of this machine; as root it warns and goes on.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
    env.insert(name, runtime_.path());
  // The daemon inherits neither this process's server address nor its session bus.
  env.remove("PULSE_SERVER");
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  daemon_.setProcessEnvironment(env);
  // Runs in the child before exec, so the death signal ties the daemon to this process.
  daemon_.setChildProcessModifier(EndWithParent);
  // Merged channels let a failed start report the daemon's own error output.
  daemon_.setProcessChannelMode(QProcess::MergedChannels);
  daemon_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                               "--log-target=stderr", "--log-level=error", "-L",
                               "module-native-protocol-unix auth-anonymous=1 socket=" +
                                   runtime_.filePath("native")});
  if (!daemon_.waitForStarted(5000)) {
    error_ = "pulseaudio does not start: " + daemon_.errorString();
    return false;
  }
  // Polls pactl info every 50 ms until the daemon answers, giving up after ten seconds or when it
  // exits.
  const auto deadline = SoundClock::now() + std::chrono::seconds(10);
  while (!Control({"info"})) {
    if (daemon_.state() == QProcess::NotRunning || SoundClock::now() > deadline) {
      error_ = "pulseaudio does not answer: " + QString::fromLocal8Bit(daemon_.readAll()).trimmed();
      return false;
    }
    QThread::msleep(50);
  }
  if (!Control({"load-module", "module-null-sink", QString("sink_name=") + SinkName()}) ||
      !Control({"set-default-sink", SinkName()})) {
    error_ = "pulseaudio refuses a null sink";
    return false;
  }
  return true;
}

bool SinkRecorder::Start() {
  stop_ = false;
  thread_.reset(QThread::create([this] { Run(); }));
  thread_->start();
  // Blocks arrive every few milliseconds once parec runs and the sink has
  // been restarted with it listening.
  const auto deadline = SoundClock::now() + std::chrono::seconds(5);
  auto restart = SoundClock::now() + std::chrono::milliseconds(100);
  while (SoundClock::now() < deadline && !thread_->isFinished()) {
    {
      std::lock_guard lock(mutex_);
      // Rate/10 is 1600 samples, a tenth of a second of mono audio.
      if (samples_.size() >= Rate / 10) return true;
    }
    // The first restart comes after 100 ms and later ones every 400 ms, until blocks flow or five
    // seconds pass.
    if (SoundClock::now() >= restart) {
      server_.RestartSink();
      restart = SoundClock::now() + std::chrono::milliseconds(400);
    }
    QThread::msleep(10);
  }
  // False also when Run returned early, for example because parec did not start.
  return false;
}

void SinkRecorder::Stop() {
  if (!thread_) return;
  // Run sees the flag after its current read, which waits at most 20 ms.
  stop_ = true;
  thread_->wait();
  thread_.reset();
}

void SinkRecorder::Run() {
  QProcess parec;
  parec.start("parec", {"-s", server_.Address(), "-d", QString(SoundServer::SinkName()) + ".monitor", "--raw",
                        "--format=s16le", "--channels=1", QString("--rate=%1").arg(Rate),
                        "--latency-msec=5"});
  if (!parec.waitForStarted(5000)) return;
  QByteArray carry;
  while (!stop_ && parec.state() == QProcess::Running) {
    if (!parec.waitForReadyRead(20)) continue;
    // Stamped before conversion, so the time marks when the bytes were read, not when they were
    // played.
    const auto arrival = SoundClock::now();
    carry += parec.readAll();
    // An odd byte waits in carry: 7 bytes give 3 samples and keep 1 for the next read.
    const qsizetype whole = carry.size() & ~qsizetype(1);
    std::lock_guard lock(mutex_);
    for (qsizetype i = 0; i < whole; i += 2)
      samples_.push_back(std::int16_t(std::uint8_t(carry[i]) | std::uint8_t(carry[i + 1]) << 8));
    carry.remove(0, whole);
    // end is the running sample count, so a block's samples run from the previous block's end to
    // its own.
    blocks_.push_back({arrival, samples_.size()});
  }
  parec.terminate();
  if (!parec.waitForFinished(2000)) {
    parec.kill();
    parec.waitForFinished(2000);
  }
}

bool SinkRecorder::WaitUntil(SoundClock::time_point until) {
  const auto deadline = until + std::chrono::seconds(5);
  while (SoundClock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      if (!blocks_.empty() && blocks_.back().arrival >= until) return true;
    }
    QThread::msleep(10);
  }
  return false;
}

std::optional<SoundClock::time_point> SinkRecorder::FirstSoundAfter(SoundClock::time_point since,
                                                                    int level) const {
  std::lock_guard lock(mutex_);
  std::size_t begin = 0;
  for (const Block& block : blocks_) {
    // Only the block's arrival time is returned, so the answer is precise to one block.
    if (block.arrival >= since)
      for (std::size_t i = begin; i < block.end; ++i)
        if (std::abs(samples_[i]) >= level) return block.arrival;
    begin = block.end;
  }
  return std::nullopt;
}

int SinkRecorder::LoudestBetween(SoundClock::time_point from, SoundClock::time_point to) const {
  int loudest = 0;
  for (std::int16_t v : SamplesBetween(from, to)) loudest = std::max(loudest, std::abs(int(v)));
  return loudest;
}

std::vector<std::int16_t> SinkRecorder::SamplesBetween(SoundClock::time_point from, SoundClock::time_point to) const {
  std::lock_guard lock(mutex_);
  std::vector<std::int16_t> between;
  std::size_t begin = 0;
  for (const Block& block : blocks_) {
    // Blocks are chosen whole by arrival stamp, inclusive at both ends.
    if (block.arrival >= from && block.arrival <= to)
      between.insert(between.end(), samples_.begin() + std::ptrdiff_t(begin), samples_.begin() + std::ptrdiff_t(block.end));
    begin = block.end;
  }
  return between;
}
