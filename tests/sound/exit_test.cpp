// The program ends at once while a sound plays: no hang, no crash, and the
// audio thread is gone before the program is.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "sound_checks.h"
#include "sound_effects.h"

namespace {

// The name the system's wave player gives its thread.
bool AudioThreadRuns() {
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm("/proc/self/task/" + task + "/comm");
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "kantari-audio") return true;
  }
  return false;
}

TEST_F(SoundServerTest, ProgramEndsCleanlyWhileASoundPlays) {
  const auto start = SoundClock::now();
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {"--play-then-exit"});
  ASSERT_TRUE(child.waitForFinished(10000)) << "the program hangs at exit";
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program crashes at exit";
  EXPECT_EQ(child.exitCode(), 0) << (child.exitCode() == 3   ? "no audio thread while playing"
                                     : child.exitCode() == 4 ? "the audio thread outlives the application"
                                                             : "the child failed");
  ASSERT_TRUE(recorder().WaitUntil(SoundClock::now()));
  EXPECT_TRUE(recorder().FirstSoundAfter(start, Audible)) << "the child's sound was not heard";
}

}  // namespace

int PlayThenExit(int argc, char** argv) {
  {
    QCoreApplication app(argc, argv);
    SoundOn = true;
    PlaySoundEffect("SOUND_FLAME");
    QThread::msleep(200);
    if (!AudioThreadRuns()) return 3;
  }
  // The thread has finished its work when the application is gone; the
  // system may take a moment to remove it.
  for (int wait = 0; wait < 100 && AudioThreadRuns(); ++wait) QThread::msleep(10);
  return AudioThreadRuns() ? 4 : 0;
}
