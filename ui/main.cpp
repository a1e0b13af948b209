// Kantari: the program entry.
#include <QApplication>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

#include "command_line.h"
#include "end_requests.h"
#include "program.h"

namespace {

// The program speaks Russian: so do Qt's own dialogs, buttons and messages.
void LoadQtTexts(QTranslator& texts) {
  if (texts.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&texts);
}

// Reads the command line before any window system is touched, so that
// --help, --version and a wrong argument need no display.
StartRequest ReadArguments(int argc, char** argv) {
  QCoreApplication probe(argc, argv);
  QTranslator texts;
  LoadQtTexts(texts);
  QTextStream out(stdout), err(stderr);
  return ReadCommandLine(QCoreApplication::arguments(), out, err);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("kantari");
  QCoreApplication::setApplicationVersion(KANTARI_VERSION);
  const StartRequest request = ReadArguments(argc, argv);
  if (request.exitCode) return *request.exitCode;

  QApplication app(argc, argv);
  // Names the menu entry this window belongs to (the Wayland app id).
  QGuiApplication::setDesktopFileName(KANTARI_APP_ID);
  QTranslator texts;
  LoadQtTexts(texts);
  // Caught from before the windows exist, acted on once the event loop runs.
  EndRequests endRequests;
  ProgramWindows windows;
  if (!request.fileToOpen.isEmpty()) windows.OpenWhenStarted(request.fileToOpen);
  endRequests.Deliver([&windows](int) { windows.EndOnRequest(); });
  return app.exec();
}
