// The built program ended from outside: a logout's SIGTERM, Ctrl+C's SIGINT,
// a closed terminal's SIGHUP and the display going away close it as a normal
// exit does, so the settings of the run are written; SIGKILL writes nothing.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include "run_tool.h"

namespace {

// The user's file before the run: a remark, a key of their own, and a
// service name no system knows, so that the copy listens on a free port.
const QByteArray UserFile = "; mine\r\n[net]\r\nservice=kantari-no-such-service\r\n[extra]\r\nx=1\r\n";

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the process catches `signal` yet (its handlers are in place).
bool Catches(qint64 pid, int signal) {
  const QByteArray status = ReadAll(QString("/proc/%1/status").arg(pid));
  for (const QByteArray& line : status.split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
    return (mask >> (signal - 1)) & 1u;
  }
  return false;
}

// A copy of the game with a settings folder of its own.
class RunningCopy {
 public:
  explicit RunningCopy(const QProcessEnvironment& base) {
    QDir().mkpath(dir_.path());
    QFile ini(IniPath());
    if (ini.open(QIODevice::WriteOnly)) ini.write(UserFile);
    ini.close();
    QProcessEnvironment env = base;
    env.insert("XDG_CONFIG_HOME", dir_.path());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The program keeps a signal ignored when it starts (as under nohup); a
    // test run in the background has SIGINT ignored, which is not the case here.
    process_.setChildProcessModifier([] {
      for (const int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
    });
    process_.start(KANTARI_EXE, {});
  }
  ~RunningCopy() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  // Waits until the program has its handler for `signal` in place.
  bool WaitUntilCatching(int signal = SIGTERM, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && process_.state() != QProcess::NotRunning) {
      if (Catches(process_.processId(), signal)) return true;
      QThread::msleep(20);
    }
    return false;
  }
  QString IniPath() const { return dir_.filePath("kantari.ini"); }
  QProcess& Process() { return process_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
};

QProcessEnvironment Offscreen() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// The settings of a finished normal run: every key, and the user's lines kept.
void ExpectWrittenSettings(const QByteArray& ini) {
  for (const char* key : {"port=", "service=kantari-no-such-service", "gamet=", "level=", "youpl=", "sndef=",
                          "anief=", "usetr=", "tfigs=", "brdim=", "callw=", "call8="})
    EXPECT_TRUE(ini.contains(key)) << key << "\n" << ini.toStdString();
  EXPECT_TRUE(ini.startsWith("; mine\r\n[net]\r\n")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("[extra]\r\nx=1\r\n")) << ini.toStdString();
  EXPECT_EQ(ini.count('\n'), ini.count("\r\n"));
}

struct SignalCase {
  const char* name;
  int signal;
  int afterMs;  // how long the program runs before the signal
};

class EndSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndSignal, ClosesTheGameAndWritesTheSettings) {
  const SignalCase& c = GetParam();
  RunningCopy copy(Offscreen());
  ASSERT_TRUE(copy.WaitUntilCatching(c.signal)) << copy.Process().readAll().toStdString();
  QThread::msleep(c.afterMs);
  ASSERT_EQ(::kill(pid_t(copy.Process().processId()), c.signal), 0);
  ASSERT_TRUE(copy.Process().waitForFinished(20000)) << "the program did not end";
  EXPECT_EQ(copy.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.Process().exitCode(), 0);
  ExpectWrittenSettings(ReadAll(copy.IniPath()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal,
                         testing::Values(SignalCase{"TermDuringStartUp", SIGTERM, 0},
                                         SignalCase{"Term", SIGTERM, 1500}, SignalCase{"Int", SIGINT, 1500},
                                         SignalCase{"Hup", SIGHUP, 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndSignal, KillWritesNothing) {
  RunningCopy copy(Offscreen());
  ASSERT_TRUE(copy.WaitUntilCatching());
  QThread::msleep(1000);
  copy.Process().kill();
  ASSERT_TRUE(copy.Process().waitForFinished(20000));
  EXPECT_EQ(ReadAll(copy.IniPath()), UserFile);
}

// The X server goes away under the running game: Qt ends the process, and the
// settings are written on the way out.
TEST(EndSignal, DisplayGoingAwayWritesTheSettings) {
  const QString xvfb = FindTool("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess server;
  // -displayfd 1: the server prints its display number once it accepts clients.
  server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  ASSERT_TRUE(server.waitForStarted());
  QByteArray number;
  QElapsedTimer clock;
  clock.start();
  while (!number.endsWith('\n') && clock.elapsed() < 30000 && server.state() == QProcess::Running) {
    server.waitForReadyRead(200);
    number += server.readAllStandardOutput();
  }
  if (!number.endsWith('\n')) {
    server.kill();
    server.waitForFinished();
    GTEST_SKIP() << "Xvfb did not start: " << server.readAllStandardError().toStdString();
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
  env.remove("WAYLAND_DISPLAY");
  RunningCopy copy(env);
  ASSERT_TRUE(copy.WaitUntilCatching());
  QThread::msleep(1500);
  server.kill();
  server.waitForFinished();
  ASSERT_TRUE(copy.Process().waitForFinished(20000)) << "the program did not end";
  ExpectWrittenSettings(ReadAll(copy.IniPath()));
}

}  // namespace
