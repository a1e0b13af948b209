// Runs a command line tool and collects what it printed.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct ToolRun {
  bool started = false;
  int exitCode = -1;
  bool crashed = false;
  QString out;
  QString err;
};

inline ToolRun RunTool(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 60000) {
  ToolRun run;
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  run.started = process.waitForStarted() && process.waitForFinished(timeoutMs);
  run.crashed = process.exitStatus() == QProcess::CrashExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Starts a program that is meant to keep running (the game), lets it run
// for a moment and stops it. started is true when it was still running then.
inline ToolRun RunForAMoment(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, int ms = 3000) {
  ToolRun run;
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  run.started = process.waitForStarted() && !process.waitForFinished(ms);
  if (run.started) {
    process.kill();
    process.waitForFinished();
  } else {
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
  }
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Where a tool the checks need is found; empty when it is not installed.
inline QString FindTool(const char* name) { return QStandardPaths::findExecutable(name); }

// Runs a tool the checks need, failing the test when it is not installed.
inline ToolRun RunNeededTool(const char* tool, const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 60000) {
  const QString path = FindTool(tool);
  if (path.isEmpty()) {
    ADD_FAILURE() << tool << " is not installed (scripts/setup.sh lists it)";
    return {};
  }
  return RunTool(path, arguments, environment, timeoutMs);
}

// The surroundings for starting the game itself: a settings folder of its own
// whose kantari.ini names a service no system has, so the game listens on
// any free port rather than on 8173.
inline QProcessEnvironment GameEnvironment(const QTemporaryDir& config, QProcessEnvironment env) {
  QFile settings(config.filePath("kantari.ini"));
  if (!settings.open(QIODevice::WriteOnly) || settings.write("[net]\nservice=kantari-no-such-service\n") < 0)
    ADD_FAILURE() << "cannot write " << settings.fileName().toStdString();
  env.insert("XDG_CONFIG_HOME", config.path());
  return env;
}
