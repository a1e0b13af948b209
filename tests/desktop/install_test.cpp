// Installs the build into a temporary prefix and checks what landed there
// with the desktop's own tools: the menu entry, the metainfo, the MIME type
// of saved games as GIO detects it, and the icon at every size.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "record.h"
#include "run_tool.h"

namespace {

// Both names come from the build, so every expected file name and line below follows the
// application ID and saved-game MIME type the build defines.
const QString kAppId = KANTARI_APP_ID;
const QString kSavedGameType = KANTARI_SAVED_GAME_TYPE;

// Each test suite built on this fixture installs the build once into a temporary prefix that all
// of its tests then read. InstalledIcon inherits these static methods, so its suite installs again
// into a prefix of its own after this one is deleted.
class InstalledFiles : public testing::Test {
 protected:
  // The install's result is only stored here. SetUp checks it, so a failed install fails every
  // test and shows cmake's error output.
  static void SetUpTestSuite() {
    prefix_ = new QTemporaryDir;
    install_ = RunTool(CMAKE_COMMAND, {"--install", KANTARI_BUILD_DIR, "--prefix", prefix_->path()});
  }
  // Deleting the QTemporaryDir removes the prefix with everything installed in it. The pointer is
  // reset so the next suite starts from nothing.
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  // Checking here rather than in SetUpTestSuite makes each test report the install failure instead
  // of going on to look for files that were never put in place.
  void SetUp() override {
    ASSERT_TRUE(install_.started && install_.exitCode == 0) << install_.err.toStdString();
  }
  // Turns a path relative to the prefix, such as bin/kantari, into its installed location.
  static QString Installed(const QString& path) { return prefix_->filePath(path); }
  // An unreadable file gives an empty string, so the line checks that follow fail rather than the
  // test stopping.
  static QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  static QTemporaryDir* prefix_;
  static ToolRun install_;
};
QTemporaryDir* InstalledFiles::prefix_ = nullptr;
ToolRun InstalledFiles::install_;

TEST_F(InstalledFiles, ProgramLandsInBinAndRuns) {
  const QString program = Installed("bin/kantari");
  ASSERT_TRUE(QFileInfo(program).isExecutable());
  // The output must match exactly, trailing newline included.
  EXPECT_EQ(RunTool(program, {"--version"}).out, QString("kantari %1\n").arg(KANTARI_VERSION));
}

TEST_F(InstalledFiles, DesktopEntryIsValidAndOpensSavedGames) {
  const QString entry = Installed("share/applications/" + kAppId + ".desktop");
  ASSERT_TRUE(QFile::exists(entry));
  // A missing validator fails the test and returns the default ToolRun, whose exitCode of -1 also
  // fails the next check.
  const ToolRun run = RunNeededTool("desktop-file-validate", {entry});
  EXPECT_EQ(run.exitCode, 0);
  // Any printed hint counts, not only errors.
  EXPECT_EQ(run.out + run.err, "");
  // Lines are compared whole, so a trailing space or carriage return would make a line count as
  // missing.
  const QStringList lines = ReadText(entry).split('\n');
  const char* const expected[] = {"Name=Кантари", "Exec=kantari %f", "Categories=Game;BoardGame;"};
  for (const char* line : expected) EXPECT_TRUE(lines.contains(line)) << line;
  EXPECT_TRUE(lines.contains("Icon=" + kAppId));
  EXPECT_TRUE(lines.contains("MimeType=" + kSavedGameType + ';'));
}

TEST_F(InstalledFiles, MetainfoIsValidAndNamesTheEntry) {
  const QString metainfo = Installed("share/metainfo/" + kAppId + ".metainfo.xml");
  ASSERT_TRUE(QFile::exists(metainfo));
  // --no-net keeps appstreamcli from fetching anything, so validation runs offline.
  const ToolRun run = RunNeededTool("appstreamcli", {"validate", "--no-net", metainfo});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  const QString text = ReadText(metainfo);
  EXPECT_TRUE(text.contains("<id>" + kAppId + "</id>"));
  EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"));
  EXPECT_TRUE(text.contains("<mediatype>" + kSavedGameType + "</mediatype>"));
}

TEST_F(InstalledFiles, GioKnowsSavedGamesByTheirFirstBytes) {
  const QString mime = Installed("share/mime");
  ASSERT_TRUE(QFile::exists(mime + "/packages/" + kAppId + ".xml"));
  // update-mime-database compiles the package XML into the caches under share/mime that GIO reads.
  ASSERT_EQ(RunNeededTool("update-mime-database", {mime}).exitCode, 0);
  // emptyHome becomes XDG_DATA_HOME, so MIME types from the user's own data folder cannot change
  // the result.
  QTemporaryDir files, emptyHome;
  // The file without an extension can be recognised only by its first bytes, while game.smr also
  // carries a name.
  const QString game = files.filePath("game"), named = files.filePath("game.smr");
  ASSERT_TRUE(OBoardTracker(8).SaveToFile(game.toStdString()));
  ASSERT_TRUE(OBoardTracker(10).SaveToFile(named.toStdString()));
  QFile notes(files.filePath("notes"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  // These are 64 bytes of 0x01 with no extension, and GIO must not report them as a saved game.
  notes.write(QByteArray(64, '\x01'));
  notes.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The prefix comes first, and /usr/share stays listed so the system's base MIME types remain
  // known.
  env.insert("XDG_DATA_DIRS", prefix_->filePath("share") + ":/usr/share");
  env.insert("XDG_DATA_HOME", emptyHome.path());
  const std::pair<QString, bool> cases[] = {{game, true}, {named, true}, {notes.fileName(), false}};
  for (const auto& [file, ours] : cases) {
    const ToolRun run = RunNeededTool("gio", {"info", "-a", "standard::content-type", file}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.contains("standard::content-type: " + kSavedGameType + '\n'), ours)
        << file.toStdString() << ": " << run.out.toStdString();
  }
}

// The menu entry's command, run as the desktop runs it, with a saved game of
// the large board: the window that opens has the large board's width.
TEST_F(InstalledFiles, MenuEntryStartsTheGameWithASavedGame) {
  QTemporaryDir files;
  const QString game = files.filePath("large");
  ASSERT_TRUE(OBoardTracker(10).SaveToFile(game.toStdString()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The test process sets offscreen for itself, and that setting would otherwise reach the game.
  // The game has to open a real window on the X server that xvfb-run starts.
  env.remove("QT_QPA_PLATFORM");
  // The entry's Exec line names kantari without a path, so the installed bin folder goes first on
  // PATH.
  env.insert("PATH", Installed("bin") + ':' + env.value("PATH"));
  env.insert("XDG_CONFIG_HOME", files.path());
  // Exit 3 means gio launch failed, and exit 4 means no window with that exact title appeared
  // within 60 seconds. The loop then polls for up to 100 × 0.1 s until the width is 534, prints
  // the last geometry line and kills the game's process.
  const char* script = R"sh(
    gio launch "$1" "$2" || exit 3
    w=$(timeout 60 xdotool search --sync --name '^Кантари$' | head -n 1)
    [ -n "$w" ] || exit 4
    # The window shows before the file loads; wait for it to relayout.
    for i in $(seq 100); do
      g=$(xdotool getwindowgeometry "$w" | grep Geometry)
      case "$g" in *534x*) break ;; esac
      sleep 0.1
    done
    echo "$g"
    kill "$(xdotool getwindowpid "$w")")sh";
  const QString entry = Installed("share/applications/" + kAppId + ".desktop");
  // A missing xdotool fails the test rather than skipping it.
  if (FindTool("xdotool").isEmpty()) FAIL() << "xdotool is not installed (scripts/setup.sh lists it)";
  // -a picks a free display number. After the script, sh becomes $0, and the entry and the game
  // file become $1 and $2.
  const ToolRun run = RunNeededTool("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", "sh", "-c", script, "sh", entry, game}, env);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // If the width never reached 534, the script still printed the last geometry, so this check
  // fails and shows the size the window had.
  EXPECT_TRUE(run.out.startsWith("  Geometry: 534x")) << run.out.toStdString();
}

// The parameter is the icon's side in pixels.
class InstalledIcon : public InstalledFiles, public testing::WithParamInterface<int> {};

// The board's orange disc up left, the green one down right, a clear corner.
TEST_P(InstalledIcon, HasItsPixelSizeAndTheTwoDiscs) {
  const int side = GetParam();
  const QImage icon(Installed(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(kAppId)));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(side, side));
  // The top left corner must be nearly transparent, with alpha below 16 of 255.
  EXPECT_LT(qAlpha(icon.pixel(0, 0)), 16);
  // The sample points sit at 32% and 66% of the side, rounded down. A side of 16 gives (5, 5) and
  // (10, 10); a side of 256 gives (81, 81) and (168, 168).
  const QColor orange = icon.pixelColor(side * 32 / 100, side * 32 / 100);
  const QColor green = icon.pixelColor(side * 66 / 100, side * 66 / 100);
  // Orange means red above green above blue; green only has to be the largest channel.
  EXPECT_TRUE(orange.red() > orange.green() && orange.green() > orange.blue()) << orange.name().toStdString();
  EXPECT_TRUE(green.green() > green.red() && green.green() > green.blue()) << green.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon, testing::Values(16, 22, 24, 32, 48, 64, 128, 256));

TEST_F(InstalledFiles, ScalableIconDrawsTheSamePicture) {
  QSvgRenderer svg(Installed("share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
  ASSERT_TRUE(svg.isValid());
  // A 0 to 64 viewBox makes rendering into the 64 pixel image map the SVG one to one onto the PNG
  // of that size.
  EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 64, 64));
  const QImage pixels(Installed("share/icons/hicolor/64x64/apps/" + kAppId + ".png"));
  ASSERT_EQ(pixels.size(), QSize(64, 64));
  // Starting transparent keeps the pixels the SVG leaves undrawn comparable with the PNG's clear
  // areas.
  QImage drawn(64, 64, QImage::Format_ARGB32);
  drawn.fill(Qt::transparent);
  {
    // The painter lives in its own block so that painting ends before drawn is read.
    QPainter p(&drawn);
    svg.render(&p);
  }
  // Only antialiased edges may differ.
  double difference = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const QRgb a = pixels.pixel(x, y), b = drawn.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
    }
  // The total is divided by the 16384 channel values of the picture, and the mean must stay under
  // one step of 255. A total of 16000 passes; a wholly different picture does not.
  EXPECT_LT(difference / (64 * 64 * 4), 1.0);
}

}  // namespace
