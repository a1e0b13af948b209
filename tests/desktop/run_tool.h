// Runs a command line tool and collects what it printed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QStandardPaths>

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
