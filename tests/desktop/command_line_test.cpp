// The built program's command line, run where no display can be reached: a
// window system connection would end the run, so every answer below comes
// before one is made.
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

QProcessEnvironment NoDisplay() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

ToolRun RunKantari(const QStringList& arguments) { return RunTool(KANTARI_EXE, arguments, NoDisplay()); }

struct ArgumentCase {
  const char* name;
  QStringList arguments;
  int exitCode;
  QStringList outContains;  // empty: nothing on standard output
  QString errContains;      // empty: nothing on standard error, else one line
};

class CommandLineTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineTest, AnswersWithoutADisplay) {
  const ArgumentCase& c = GetParam();
  const ToolRun run = RunKantari(c.arguments);
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.crashed) << run.err.toStdString();
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
  if (c.outContains.isEmpty()) {
    EXPECT_EQ(run.out, "");
  }
  for (const QString& text : c.outContains) EXPECT_TRUE(run.out.contains(text)) << run.out.toStdString();
  if (c.errContains.isEmpty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_TRUE(run.err.startsWith("kantari: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.errContains)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith('\n'));
  }
}

const QString kVersionLine = QString("kantari %1\n").arg(KANTARI_VERSION);

const ArgumentCase kArgumentCases[] = {
    {"Version", {"--version"}, 0, {kVersionLine}, {}},
    {"VersionShort", {"-v"}, 0, {kVersionLine}, {}},
    {"Help", {"--help"}, 0, {"[файл.smr]", "--help", "--version"}, {}},
    {"HelpShort", {"-h"}, 0, {"[файл.smr]", "--help", "--version"}, {}},
    {"HelpWinsOverAFile", {"game.smr", "--help"}, 0, {"[файл.smr]"}, {}},
    {"UnknownOption", {"--fullscreen"}, 2, {}, "fullscreen"},
    {"UnknownOptionBeforeAFile", {"-x", "game.smr"}, 2, {}, "x"},
    {"TwoFiles", {"a.smr", "b.smr"}, 2, {}, "b.smr"},
    // Qt's own options pass, a value with its option, not as a file.
    {"QtOptionsBeforeVersion", {"-platform", "offscreen", "--style=fusion", "-reverse", "--version"}, 0, {kVersionLine}, {}},
    {"QtOptionValueIsNoFile", {"-style", "fusion", "a.smr", "b.smr"}, 2, {}, "b.smr"},
    {"UnknownOptionAmongQtOptions", {"-reverse", "--fullscreen", "-style", "fusion"}, 2, {}, "fullscreen"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without those answers the program would need the display: the same
// surroundings stop a run that opens the window.
TEST(CommandLine, StartingTheGameHereNeedsTheDisplay) {
  const ToolRun run = RunKantari({});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.crashed || run.exitCode != 0);
  EXPECT_TRUE(run.err.contains("display", Qt::CaseInsensitive)) << run.err.toStdString();
}

// Qt takes its own options: -platform from the command line wins over the
// surroundings' QT_QPA_PLATFORM, so the game starts and keeps running.
TEST(CommandLine, QtOptionsReachQt) {
  QTemporaryDir config;
  const ToolRun run = RunForAMoment(KANTARI_EXE, {"-platform", "offscreen", "-style", "fusion", "-reverse"},
                                    GameEnvironment(config, NoDisplay()));
  EXPECT_TRUE(run.started) << run.exitCode << ' ' << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("style")) << run.err.toStdString();
}

}  // namespace
