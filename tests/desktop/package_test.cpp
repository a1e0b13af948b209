// Builds the Debian package of this build (cpack) and checks it as Debian
// would: lintian finds no error or warning, the manual page and the
// documents are in it, the game lives in /usr/games, hardened and without a
// RUNPATH, and the packed program starts.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "run_tool.h"

namespace {

// One test: making the package is what costs, and CTest runs every test in a
// process of its own.
TEST(DebianPackage, PassesLintianAndKeepsDebiansLayout) {
#ifndef KANTARI_PACKAGE_CHECKS
  // Without KANTARI_PACKAGE_CHECKS, the whole test is skipped with this reason.
  GTEST_SKIP() << "the sanitizer build makes no package; the Release build checks it";
#else
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // cpack reads the build's CPackConfig.cmake and writes into the temporary folder. Packing gets
  // up to 600000 ms, which is ten minutes.
  const ToolRun pack = RunTool(CPACK_COMMAND, {"-G", "DEB", "--config", KANTARI_BUILD_DIR "/CPackConfig.cmake",
                                               "-B", dir.path()},
                               QProcessEnvironment::systemEnvironment(), 600000);
  ASSERT_EQ(pack.exitCode, 0) << pack.out.toStdString() << pack.err.toStdString();
  const QStringList debs = QDir(dir.path()).entryList({"*.deb"});
  // Exactly one package is expected, since debs[0] is taken as the package.
  ASSERT_EQ(debs.size(), 1) << pack.out.toStdString();
  const QString deb = dir.filePath(debs[0]);

  {
    SCOPED_TRACE("lintian");
    // --fail-on error,warning turns the exit code nonzero on any warning. --pedantic and
    // --display-info add the lower-level tags to the printed output, for reading a failure.
    const ToolRun lint = RunNeededTool("lintian", {"--pedantic", "--display-info", "--fail-on", "error,warning", deb},
                              QProcessEnvironment::systemEnvironment(), 600000);
    EXPECT_EQ(lint.exitCode, 0) << lint.out.toStdString() << lint.err.toStdString();
  }

  const ToolRun list = RunNeededTool("dpkg-deb", {"--contents", deb});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  QStringList files;
  // dpkg-deb --contents prints a tar-like listing. The last space-separated field of each line is
  // the path, in the ./usr/... form that the expected list uses.
  for (const QString& line : list.out.split('\n', Qt::SkipEmptyParts)) files << line.section(' ', -1);
  const char* const expected[] = {"./usr/games/kantari", "./usr/share/man/man6/kantari.6.gz",
                                  "./usr/share/doc/kantari/copyright", "./usr/share/doc/kantari/changelog.gz",
                                  "./usr/share/icons/hicolor/22x22/apps/" KANTARI_APP_ID ".png"};
  for (const char* file : expected) EXPECT_TRUE(files.contains(file)) << file << '\n' << list.out.toStdString();
  // The game must live only in /usr/games, with nothing installed under /usr/bin.
  EXPECT_FALSE(list.out.contains("./usr/bin/")) << list.out.toStdString();

  const QString root = dir.filePath("root");
  ASSERT_EQ(RunNeededTool("dpkg-deb", {"--extract", deb, root}).exitCode, 0);
  const QString game = root + "/usr/games/kantari";
  {
    SCOPED_TRACE("manual page and documents");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width and cat as the pager make man print the whole page at once, with the same line
    // breaks on every machine.
    env.insert("MANWIDTH", "80");
    env.insert("MANPAGER", "cat");
    // --warnings sends groff's warnings to standard error, which must stay empty.
    const ToolRun man = RunNeededTool("man", {"--warnings", "-l", root + "/usr/share/man/man6/kantari.6.gz"}, env);
    EXPECT_EQ(man.exitCode, 0);
    EXPECT_EQ(man.err, "");
    for (const char* text : {"SYNOPSIS", "-style", "8173", "NAME:PORT", "kantari.ini", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM"})
      EXPECT_TRUE(man.out.contains(text)) << text;
    const ToolRun changelog = RunNeededTool("gzip", {"-dc", root + "/usr/share/doc/kantari/changelog.gz"});
    // The changelog's first line must carry this build's version, in the package-and-version form
    // that Debian changelog entries open with.
    EXPECT_TRUE(changelog.out.startsWith(QString("kantari (%1) ").arg(KANTARI_VERSION))) << changelog.out.toStdString();
    QFile copyright(root + "/usr/share/doc/kantari/copyright");
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copyright.readLine().startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
  }
  {
    SCOPED_TRACE("hardening");
    // readelf lists the dynamic section and the dynamic symbols of the extracted game.
    const ToolRun dynamic = RunNeededTool("readelf", {"--dynamic", "--dyn-syms", "--wide", game});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err.toStdString();
    // BIND_NOW shows that symbols are bound at load time. Neither RUNPATH nor RPATH may appear.
    EXPECT_TRUE(dynamic.out.contains("BIND_NOW")) << dynamic.out.toStdString();
    EXPECT_FALSE(dynamic.out.contains("RUNPATH") || dynamic.out.contains("RPATH")) << dynamic.out.toStdString();
    // __stack_chk_fail shows the stack protector is in use. A symbol of the form __name_chk@ shows
    // that fortified functions are linked.
    EXPECT_TRUE(dynamic.out.contains("__stack_chk_fail"));
    EXPECT_TRUE(dynamic.out.contains(QRegularExpression(R"(__\w+_chk@)")));
  }
  {
    SCOPED_TRACE("the packed game starts with a Qt style");
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // RunForAMoment gives the game three seconds, and started is true only if it was still running
    // then. Any mention of style on standard error fails the next check.
    const ToolRun run = RunForAMoment(game, {"-style", "fusion"}, GameEnvironment(config, env));
    EXPECT_TRUE(run.started) << run.exitCode << ' ' << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("style")) << run.err.toStdString();
  }
#endif
}

}  // namespace
