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

// The options QGuiApplication, QApplication and the X11 platform plugin take
// out of the command line when the application object is made. They are
// known here by name because that happens only once a display is reached,
// and --help, --version and a wrong argument must be answered before.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    // QGuiApplication
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"geometry", true},
    {"icon", true}, {"title", true}, {"session", true}, {"style", true}, {"reverse", false},
    {"testability", false},
    // QApplication
    {"stylesheet", true}, {"widgetcount", false},
    // the X11 platform plugin
    {"display", true}, {"name", true}, {"visual", true}, {"nograb", false}, {"dograb", false},
};

}  // namespace

StartRequest ReadCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  // "-platform" is one option, not eight letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      "Кантари: настольная игра с переворачиванием фишек на досках 8×8 и 10×10 "
      "против компьютера, вдвоём за одним компьютером или по сети.");
  const QCommandLineOption help({"h", "help"}, "Показать эту справку и выйти.");
  const QCommandLineOption version({"v", "version"}, "Показать версию программы и выйти.");
  parser.addOption(help);
  parser.addOption(version);
  // Accepted so that they reach Qt; man kantari lists them.
  for (const QtOption& qt : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.name));
    if (qt.takesValue) option.setValueName("value");
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addPositionalArgument("файл", "Сохранённая партия (.smr), которую открыть после запуска.",
                               "[файл.smr]");
  if (!parser.parse(arguments)) return {Fail(err, parser.errorText()), {}};
  if (parser.isSet(help)) {
    out << parser.helpText()
        << "\nПараметры Qt (-style, -platform, -reverse и другие): man kantari\n";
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
