// The program's command line: kantari [--help | --version | Qt options... FILE.smr].
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

// What the command line asks for. With exitCode set the program ends with
// that code at once, without a window; otherwise it starts and, when
// fileToOpen is not empty, loads that saved game.
struct StartRequest {
  std::optional<int> exitCode;
  QString fileToOpen;
};

// Reads the arguments (the first is the program's own path). --help and
// --version print to out and end with code 0; an unknown option or a second
// file prints one line to err and ends with code 2. Qt's own options
// (-style fusion, -platform wayland, -reverse...) pass, for QApplication to
// take. Needs a QCoreApplication.
StartRequest ReadCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);
