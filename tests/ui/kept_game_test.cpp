// The game kept across a restart: written beside the settings when the
// window closes mid-game, offered at the next start, restored move for move
// or dropped, and a damaged one refused as the load menu refuses it.
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include "form_fixture.h"

namespace {

class KeptGame : public FormTest {
 protected:
  // Opens the window and lets its start-up finish, answering the question
  // and any message after it; the texts shown are collected.
  void Restart(const std::string& options, bool yes) {
    Open(options);
    AnswerBoxes(yes);
    QSignalSpy started(form.get(), &TKantariForm::StartUpFinished);
    ASSERT_TRUE(started.wait(15000));
  }
  // From now on every message box is answered Yes (or No) and its text kept.
  void AnswerBoxes(bool yes) {
    answer_.disconnect();
    QObject::connect(&answer_, &QTimer::timeout, [this, yes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        box->done(yes ? QMessageBox::Yes : QMessageBox::No);
      }
    });
    answer_.start(5);
  }
  void Close() {
    form->close();
    form.reset();
  }
  static bool Kept() { return QFileInfo::exists(KeptGameFilePath()); }
  static void Write(const QByteArray& bytes) {
    QFile file(KeptGameFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray Contents() {
    QFile file(KeptGameFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Plays the first legal move in board order for the side to move.
  void PlayAnyMove() {
    const std::vector<int> moves = LegalMoves(BoardStack[0], BoardSize, SideToMove);
    ASSERT_FALSE(moves.empty());
    const BoardGeometry& g = GeometryFor(BoardSize);
    ClickCell((moves[0] - g.first) / g.stride, (moves[0] - g.first) % g.stride);
  }

  QStringList shown;

 private:
  QTimer answer_;
};

struct RestoreCase {
  const char* name;
  const char* first;   // the settings of the run that closes mid-game
  int moves;           // moves the player makes there
  const char* second;  // the settings of the next run
};

class KeptGameRestores : public KeptGame, public testing::WithParamInterface<RestoreCase> {};

TEST_P(KeptGameRestores, MoveForMove) {
  const RestoreCase& c = GetParam();
  Open(c.first);
  for (int k = 0; k < c.moves; ++k) PlayAnyMove();
  const std::vector<TrackerEntry> entries = GameRecord->entries;
  const Board board = BoardStack[0];
  const int side = SideToMove, size = BoardSize, computer = ComputerSide;
  const bool versus = VersusComputer;
  const QString counter = PanelText(2);
  Close();
  ASSERT_TRUE(Kept());

  Restart(c.second, true);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.first(), "Продолжить прошлую партию?");
  EXPECT_EQ(shown.size(), 1);
  ASSERT_EQ(GameRecord->count, static_cast<int>(entries.size()));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(GameRecord->entries[k].move, entries[k].move) << k;
    EXPECT_EQ(GameRecord->entries[k].mover, entries[k].mover) << k;
    EXPECT_EQ(GameRecord->entries[k].before, entries[k].before) << k;
  }
  EXPECT_EQ(BoardStack[0], board);
  EXPECT_EQ(SideToMove, side);
  EXPECT_EQ(BoardSize, size);
  EXPECT_EQ(ComputerSide, computer);
  EXPECT_EQ(VersusComputer, versus);
  EXPECT_EQ(PanelText(2), counter);
  EXPECT_FALSE(form->Browsing);
  // Play goes on from there.
  PlayAnyMove();
  EXPECT_GT(GameRecord->count, static_cast<int>(entries.size()));
}

const RestoreCase kRestoreCases[] = {
    {"TwoPlayers", "gamet=human\nanief=no\n", 3, "gamet=human\nanief=no\n"},
    // The computer replies to each move; the next run starts on the other size.
    {"ComputerOnTheLargeBoard", "anief=no\nsndef=no\nbrdim=10\n", 2, "anief=no\n"},
};
INSTANTIATE_TEST_SUITE_P(Games, KeptGameRestores, testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptGame, NoStartsANewGameAndRemovesTheFile) {
  Open("gamet=human\nanief=no\n");
  PlayAnyMove();
  Close();
  ASSERT_TRUE(Kept());
  Restart("gamet=human\nanief=no\n", false);
  EXPECT_EQ(shown, QStringList{"Продолжить прошлую партию?"});
  EXPECT_FALSE(Kept());
  EXPECT_EQ(GameRecord->count, 0);
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  EXPECT_FALSE(form->Browsing);
}

TEST_F(KeptGame, DamagedFileIsRefusedWithTheLoadMenusMessage) {
  const QByteArray damaged("0RMS\x09\0\0\0\0\0\0\0\x03\0\0\0\x01", 17);
  Write(damaged);
  Restart("gamet=human\nanief=no\n", true);
  ASSERT_EQ(shown.size(), 2);
  // The load menu's words for the same file.
  const QStringList asked = shown;
  shown.clear();
  form->FileDialogHook = [](bool) { return KeptGameFilePath(); };
  form->ListMenuLoadClick();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(asked[1], shown[0]);
  EXPECT_TRUE(asked[1].contains("Файл партии повреждён")) << asked[1].toStdString();
  EXPECT_EQ(GameRecord->count, 0);
  EXPECT_EQ(BoardStack[0], StartBoard(8));
}

// Games with nothing to go on with leave no kept file and take away the
// one kept before.
enum class Nothing { Untouched, ComputersOpeningOnly, Finished, SwitchedOff };
struct NothingCase {
  const char* name;
  const char* settings;
  Nothing game;
};

class NothingKept : public KeptGame, public testing::WithParamInterface<NothingCase> {};

TEST_P(NothingKept, AndTheOldFileGoes) {
  const NothingCase& c = GetParam();
  Open(c.settings);
  QSignalSpy started(form.get(), &TKantariForm::StartUpFinished);
  ASSERT_TRUE(started.wait(15000));
  Write(QByteArray("0RMS", 4));
  switch (c.game) {
    case Nothing::Untouched: break;
    case Nothing::ComputersOpeningOnly: ASSERT_EQ(GameRecord->count, 1); break;
    case Nothing::Finished:
      SetPosition({"OX......", "........", "........", "........", "........", "........", "........",
                   "......XO"},
                  Light);
      WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
      ClickCell(5, 7);  // dark must pass
      WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
      ClickCell(2, 0);
      ASSERT_TRUE(GameOver);
      // Stepping back does not make a finished game worth keeping.
      form->ListMenuUndoMoveClick();
      break;
    case Nothing::SwitchedOff:
      PlayAnyMove();
      form->KeepGameItem->setChecked(false);
      break;
  }
  Close();
  EXPECT_FALSE(Kept());
}

const NothingCase kNothingCases[] = {
    {"Untouched", "gamet=human\nanief=no\n", Nothing::Untouched},
    {"ComputersOpeningOnly", "anief=no\nsndef=no\nyoupl=black\n", Nothing::ComputersOpeningOnly},
    {"Finished", "gamet=human\nanief=no\n", Nothing::Finished},
    {"SwitchedOff", "gamet=human\nanief=no\n", Nothing::SwitchedOff},
};
INSTANTIATE_TEST_SUITE_P(Games, NothingKept, testing::ValuesIn(kNothingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Under the kept game's name: a file that is no saved game is neither
// offered nor replaced, and a game the user saved there is not overwritten.
TEST_F(KeptGame, NeverReplacesAFileThatIsNotItsOwn) {
  Write("my notes");
  Restart("gamet=human\nanief=no\n", true);
  EXPECT_TRUE(shown.isEmpty());
  PlayAnyMove();
  Close();
  EXPECT_EQ(Contents(), "my notes");

  QFile::remove(KeptGameFilePath());
  Open("gamet=human\nanief=no\n");
  PlayAnyMove();
  form->SaveGame(KeptGameFilePath());
  const QByteArray saved = Contents();
  PlayAnyMove();
  Close();
  EXPECT_EQ(Contents(), saved);
}

// A FIFO under the kept game's name is neither waited on at start-up nor at
// the close (opening it for reading would block until a writer came), and it
// stays what it is.
TEST_F(KeptGame, AFifoUnderItsNameIsNotWaitedFor) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(KeptGameFilePath()).constData(), 0600), 0);
  Restart("gamet=human\nanief=no\n", true);
  EXPECT_TRUE(shown.isEmpty());
  PlayAnyMove();
  Close();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(KeptGameFilePath()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
