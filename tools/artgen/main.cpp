// kantari-artgen OUTDIR          writes every generated resource and OUTDIR/manifest.txt
// kantari-artgen --check OUTDIR  verifies what an earlier run wrote
// kantari-artgen --preview OUTDIR DIR  writes PNG previews of the board pictures

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "board_art.h"
#include "extragen.h"

namespace {

// Prints the message on stderr with the tool's prefix and returns exit status 1, so callers can
// return its result directly.
int Fail(const QString& message) {
  std::fprintf(stderr, "kantari-artgen: %s\n", qPrintable(message));
  return 1;
}

// Writes one line per generated file, in the order the generators appended them. A failed open
// throws, and main turns that into exit status 1.
void WriteManifest(const QString& outDir, const QStringList& lines) {
  QFile f(QDir(outDir).filePath("manifest.txt"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw std::runtime_error("cannot write manifest.txt");
  QTextStream out(&f);
  for (const QString& line : lines) out << line << '\n';
}

// Every manifest line names a file that exists.
bool CheckManifest(const QString& outDir, QString& error) {
  QFile f(QDir(outDir).filePath("manifest.txt"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = "no manifest.txt";
    return false;
  }
  // Empty lines are skipped, so the newline that WriteManifest puts after the last line does not
  // fail the check.
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  static const QStringList kKinds = {"packed", "raw", "bitmap", "image"};
  for (const QString& line : lines) {
    // A line must have exactly three space-separated fields: the second is one of the four kinds
    // and the third is a path relative to outDir. A file name containing a space therefore fails.
    const QStringList parts = line.split(' ');
    if (parts.size() != 3 || !kKinds.contains(parts[1]) ||
        !QFile::exists(QDir(outDir).filePath(parts[2]))) {
      error = "bad manifest line: " + line;
      return false;
    }
  }
  return true;
}

int Generate(const QString& outDir) {
  if (!QDir().mkpath(outDir)) return Fail("cannot create " + outDir);
  QStringList lines;
  // Both generators append to one list, and the manifest is written only after both finish, so a
  // throw from either leaves any earlier manifest untouched.
  artgen::GenerateBoardArt(outDir, lines);
  GenerateExtras(outDir, lines);
  WriteManifest(outDir, lines);
  return 0;
}

int Check(const QString& outDir) {
  QString error;
  // The manifest is checked first, then the board art, and the extras only when both pass. Only
  // the first failure's message is printed.
  if (!CheckManifest(outDir, error) || !artgen::CheckBoardArt(outDir, error))
    return Fail(error);
  if (!CheckExtras(outDir, error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The GUI application object must exist before any font loading or text painting happens.
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  try {
    // A single argument that does not start with "--" is the output directory. Any other
    // combination of arguments falls through to the usage message.
    if (args.size() == 1 && !args[0].startsWith("--")) return Generate(args[0]);
    if (args.size() == 2 && args[0] == "--check") return Check(args[1]);
    if (args.size() == 3 && args[0] == "--preview")
      return artgen::WriteBoardPreviews(args[1], args[2]) ? 0 : Fail("preview failed");
  } catch (const std::exception& e) {
    // An exception thrown by any mode becomes exit status 1 with its message printed.
    return Fail(e.what());
  }
  return Fail("usage: kantari-artgen OUTDIR | --check OUTDIR | --preview OUTDIR DIR");
}
