#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

constexpr int kUsageError = 2;

int Fail(QTextStream& err, const QString& why) {
  err << QCoreApplication::applicationName() << ": " << why << " Справка: "
      << QCoreApplication::applicationName() << " --help\n";
  err.flush();
  return kUsageError;
}

}  // namespace

StartRequest ReadCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  // "-platform" is one unknown option, not eight unknown letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      "Кантари: настольная игра с переворачиванием фишек на досках 8×8 и 10×10 "
      "против компьютера, вдвоём за одним компьютером или по сети.");
  const QCommandLineOption help({"h", "help"}, "Показать эту справку и выйти.");
  const QCommandLineOption version({"v", "version"}, "Показать версию программы и выйти.");
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument("файл", "Сохранённая партия (.smr), которую открыть после запуска.",
                               "[файл.smr]");
  if (!parser.parse(arguments)) return {Fail(err, parser.errorText()), {}};
  if (parser.isSet(help)) {
    out << parser.helpText();
    out.flush();
    return {0, {}};
  }
  if (parser.isSet(version)) {
    out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
    out.flush();
    return {0, {}};
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) return {Fail(err, "Открыть можно только одну партию, лишний аргумент: " + files[1] + '.'), {}};
  return {std::nullopt, files.value(0)};
}
