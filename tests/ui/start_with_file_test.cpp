// The program started with a saved game's path: the windows are created as
// at every start, and once start-up has finished the file loads as through
// the load menu.
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "form_fixture.h"
#include "program.h"

namespace {

struct StartCase {
  const char* name;
  const char* settings;  // the settings the program starts with
  const char* file;      // the saved game on the command line
  int boardSize;         // the board shown after loading
  const char* counter;   // panel 2 after loading
  bool message;          // a message box reports the file
  int moves;             // moves played meanwhile (each clicks, the animation being off)
};

class StartWithFileTest : public FormTest, public testing::WithParamInterface<StartCase> {
 protected:
  void SetUp() override {
    // Two games played between two people and saved, and two files that are
    // not games: one with our magic, one without.
    Open("gamet=human\nanief=no\n");
    ClickCell(4, 2);
    ClickCell(5, 2);
    ClickCell(5, 3);
    form->SaveGame(Path("three.smr"));
    form.reset();
    Open("gamet=human\nanief=no\nbrdim=10\n");
    ClickCell(3, 5);
    form->SaveGame(Path("ten.smr"));
    form.reset();
    Write("damaged.smr", QByteArray("0RMS\x09\0\0\0\0\0\0\0\x03\0\0\0\x01", 17));
    Write("notes.smr", "just some text, not a game");
    // Opening a FIFO for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.smr")).constData(), 0600), 0);
  }
  void TearDown() override {
    windows.reset();
    FormTest::TearDown();
  }
  QString Path(const char* name) const { return QDir(dir.path()).filePath(name); }
  void Write(const char* name, const QByteArray& bytes) const {
    QFile file(Path(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }
  // Runs act and the events it queues, answering any message box that
  // opens meanwhile; returns the text of the last one.
  static QString AnswerMessages(const std::function<void()>& act) {
    QString message;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text();
        box->accept();
      }
    });
    answer.start(5);
    act();
    QCoreApplication::processEvents();
    return message;
  }

  QTemporaryDir dir;
  std::unique_ptr<ProgramWindows> windows;
};

TEST_P(StartWithFileTest, LoadsTheFileAsTheLoadMenuDoes) {
  const StartCase& c = GetParam();
  QFile ini(SettingsFilePath());
  ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
  ini.write(QByteArray("[options]\n") + c.settings);
  ini.close();
  sounds.played.clear();
  windows = std::make_unique<ProgramWindows>();
  TKantariForm* started = windows->Form();
  const QString message = AnswerMessages([&] { windows->OpenWhenStarted(Path(c.file)); });

  EXPECT_EQ(BoardSize, c.boardSize);
  EXPECT_EQ(started->Panel[2]->text(), c.counter);
  EXPECT_EQ(sounds.Count("SOUND_CLICK"), c.moves);
  if (c.message) {
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(Path(c.file)))) << message.toStdString();
    // The load menu reports the same file in the same words.
    started->FileDialogHook = [&](bool) { return Path(c.file); };
    EXPECT_EQ(AnswerMessages([&] { started->ListMenuLoadClick(); }), message);
  } else {
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
  }
  if (QString(c.counter).endsWith("/0")) return;
  // A loaded game shows its first position, light to move, ready to browse.
  EXPECT_EQ(BoardStack[0], StartBoard(c.boardSize));
  EXPECT_EQ(started->Panel[0]->text(), "Ходят светлые");
  EXPECT_TRUE(started->Browsing);
}

const StartCase kStartCases[] = {
    {"GameOfThreeMoves", "anief=no\n", "three.smr", 8, "Ход 0/3", false, 0},
    {"LargeBoardGameOverSmallBoardSettings", "anief=no\n", "ten.smr", 10, "Ход 0/1", false, 0},
    // The computer plays light: start-up ends with its opening move played,
    // then the file loads.
    {"AfterTheComputersOpeningMove", "anief=no\nyoupl=black\n", "three.smr", 8, "Ход 0/3", false, 1},
    {"DamagedFileIsReported", "anief=no\n", "damaged.smr", 8, "Ход 0/0", true, 0},
    {"ForeignFileIsIgnored", "anief=no\n", "notes.smr", 8, "Ход 0/0", false, 0},
    {"FifoIsRefusedAtOnce", "anief=no\n", "pipe.smr", 8, "Ход 0/0", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Files, StartWithFileTest, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
