#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include "board_view.h"
#include "final_dlg.h"
#include "form_fixture.h"
#include "grholder.h"

#include <QRadioButton>

namespace {

// Closes every information dialog the moves open.
void AcceptDialogs(int count) {
  for (int i = 0; i < count; ++i)
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
}

class HistoryTest : public FormTest {
 protected:
  std::string Path(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }
  // Plays the first opening moves between two people: (4,2), (5,2), (5,3).
  void PlayThreeMoves() {
    ClickCell(4, 2);
    ClickCell(5, 2);
    ClickCell(5, 3);
    ASSERT_EQ(GameRecord->count, 3);
  }
  QTemporaryDir dir;
};

TEST_F(HistoryTest, UndoAndRedoFollowTheRecord) {
  Open("gamet=human\nanief=no\n");
  ClickCell(4, 2);
  EXPECT_FALSE(form->ListMenuUndoMove->isEnabled());  // one entry is not enough
  ClickCell(5, 2);
  ClickCell(5, 3);
  EXPECT_TRUE(form->ListMenuUndoMove->isEnabled());
  const Board end = BoardStack[0];
  form->ListMenuUndoMoveClick();
  form->ListMenuUndoMoveClick();
  EXPECT_EQ(PanelText(2), "Ход 1/3");
  EXPECT_EQ(PanelText(0), "Ходят тёмные");
  EXPECT_TRUE(form->Browsing);
  form->ListMenuRedoMoveClick();
  EXPECT_TRUE(form->Browsing);
  form->ListMenuRedoMoveClick();
  EXPECT_EQ(BoardStack[0], end);
  EXPECT_EQ(PanelText(2), "Ход 3/3");
  EXPECT_FALSE(form->Browsing);
  form->ListMenuRedoMoveClick();  // at the end: nothing changes
  EXPECT_EQ(PanelText(2), "Ход 3/3");
}

// Light takes (6,7) so that dark must pass, then ends the game at (2,0).
TEST_F(HistoryTest, RedoOntoAPassOrTheEndShowsNoDialog) {
  Open("gamet=human\nanief=no\n");
  SetPosition({"OX......", "........", "........", "........", "........", "........",
               "........", "......XO"},
              Light);
  AcceptDialogs(1);
  ClickCell(5, 7);  // "Тёмные пассуют"
  AcceptDialogs(1);
  ClickCell(2, 0);  // the end
  ASSERT_TRUE(GameOver);
  form->ListMenuUndoMoveClick();
  form->ListMenuUndoMoveClick();
  EXPECT_FALSE(GameOver);
  form->ListMenuRedoMoveClick();
  // Dark, handed the turn by the record, has no move: light is shown to move.
  EXPECT_EQ(SideToMove, Light);
  EXPECT_EQ(PanelText(0), "Ходят светлые");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  form->ListMenuRedoMoveClick();
  EXPECT_TRUE(GameOver);
  EXPECT_EQ(PanelText(0), "Игра окончена");
  EXPECT_FALSE(form->Browsing);
}

TEST_F(HistoryTest, SavedGameLoadsAtItsFirstPositionAndAsksHowToGoOn) {
  Open("gamet=human\nanief=no\n");
  PlayThreeMoves();
  const Board end = BoardStack[0];
  form->FileDialogHook = [&](bool) { return QString::fromStdString(Path("three.smr")); };
  form->ListMenuSaveClick();
  form->NewGameItemClick();
  form->ListMenuLoadClick();
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  EXPECT_EQ(PanelText(2), "Ход 0/3");
  EXPECT_EQ(PanelText(0), "Ходят светлые");
  EXPECT_TRUE(form->Browsing);

  // Going on browsing changes nothing; the final position ends browsing.
  WhenModal([&](QWidget*) { choice->BitBtn1->click(); });
  ClickCell(4, 2);
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  EXPECT_TRUE(form->Browsing);
  WhenModal([&](QWidget*) { choice->BitBtn3->click(); });
  form->FormClick();
  EXPECT_EQ(BoardStack[0], end);
  EXPECT_EQ(PanelText(2), "Ход 3/3");
  EXPECT_FALSE(form->Browsing);
}

TEST_F(HistoryTest, ContinuingFromTheShownPositionLetsTheComputerMove) {
  Open("gamet=human\nanief=no\n");
  PlayThreeMoves();
  form->SaveGame(QString::fromStdString(Path("vs.smr")));
  // Now against the computer playing dark, continue after light's first move.
  VersusComputer = true;
  ComputerSide = Dark;
  form->LoadGame(QString::fromStdString(Path("vs.smr")));
  VersusComputer = true;  // the file says the game was between two people
  form->ListMenuRedoMoveClick();
  ASSERT_EQ(SideToMove, Dark);
  WhenModal([&](QWidget*) { choice->BitBtn2->click(); });
  form->FormClick();
  EXPECT_FALSE(form->Browsing);
  EXPECT_EQ(GameRecord->count, 2);  // the computer's reply dropped the old second move
  EXPECT_EQ(PanelText(2), "Ход 2/2");
  EXPECT_EQ(SideToMove, Light);
}

TEST_F(HistoryTest, LoadingALargeBoardGameRelaysTheWindowOut) {
  Open("gamet=human\nanief=no\nbrdim=10\n");
  ClickCell(3, 5);
  form->SaveGame(QString::fromStdString(Path("ten.smr")));
  form.reset();
  Open("gamet=human\nanief=no\n");
  ASSERT_EQ(form->Board->width(), 532);
  form->LoadGame(QString::fromStdString(Path("ten.smr")));
  EXPECT_EQ(BoardSize, 10);
  EXPECT_EQ(form->Board->width(), 534);
  EXPECT_EQ(form->CellSize, 49);
  EXPECT_EQ(WorkWidth, 530);
  EXPECT_EQ(SheetWidth, 980);
  EXPECT_EQ(Variant.IsLegal, IsLegal10);
  EXPECT_EQ(BoardStack[0], StartBoard(10));
  EXPECT_EQ(PanelText(2), "Ход 0/1");
  EXPECT_FALSE(sideDlg->RadioButton7->isChecked());
}

TEST_F(HistoryTest, EmptyGameOfTheOtherSizeShowsItsStartingPosition) {
  Open("gamet=human\nanief=no\nbrdim=10\n");
  form->SaveGame(QString::fromStdString(Path("empty10.smr")));
  form.reset();
  Open("gamet=human\nanief=no\n");
  ClickCell(4, 2);
  form->LoadGame(QString::fromStdString(Path("empty10.smr")));
  EXPECT_EQ(BoardStack[0], StartBoard(10));
  EXPECT_EQ(SideToMove, Light);
  EXPECT_EQ(PanelText(2), "Ход 0/0");
}

TEST_F(HistoryTest, DamagedFileIsReportedAndForeignFileIgnored) {
  Open("gamet=human\nanief=no\n");
  ClickCell(4, 2);
  const Board shown = BoardStack[0];
  {
    QFile damaged(QString::fromStdString(Path("bad.smr")));
    damaged.open(QIODevice::WriteOnly);
    damaged.write(QByteArray("0RMS\x09\0\0\0\0\0\0\0\x03\0\0\0\x01", 17));
  }
  QString message, caption;
  WhenModal([&](QWidget* w) {
    message = static_cast<QMessageBox*>(w)->text();
    caption = w->windowTitle();
    static_cast<QDialog*>(w)->accept();
  });
  form->LoadGame(QString::fromStdString(Path("bad.smr")));
  EXPECT_TRUE(message.contains("bad.smr")) << message.toStdString();
  EXPECT_EQ(caption, "Кантари");  // the program's title
  EXPECT_EQ(BoardStack[0], shown);
  EXPECT_EQ(PanelText(2), "Ход 1/1");

  {
    QFile foreign(QString::fromStdString(Path("notes.smr")));
    foreign.open(QIODevice::WriteOnly);
    foreign.write("just some text, not a game");
  }
  form->LoadGame(QString::fromStdString(Path("notes.smr")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(BoardStack[0], shown);
  EXPECT_FALSE(form->Browsing);
}


// A saved game is loaded while the computer (or the hint) searches on the
// large board: the search's answer belongs to the old game and must be
// dropped, whether the search is stopped by the load or has already ended
// under the file dialog.
struct LoadDuringSearch {
  bool hint;
  bool searchEndsUnderDialog;
};

class LoadDuringSearchTest : public HistoryTest, public testing::WithParamInterface<LoadDuringSearch> {};

TEST_P(LoadDuringSearchTest, LoadedGameIsShownUntouched) {
  Open("gamet=human\nanief=no\n");
  PlayThreeMoves();
  const QString saved = QString::fromStdString(Path("three.smr"));
  form->SaveGame(saved);
  form.reset();
  Open("anief=no\nlevel=9\nbrdim=10\n");

  const LoadDuringSearch c = GetParam();
  bool searchSeenRunning = false;
  form->FileDialogHook = [&](bool) {
    searchSeenRunning = SearchRunning;
    while (c.searchEndsUnderDialog && SearchRunning) QThread::msleep(1);
    return saved;
  };
  const QPoint pointerBefore = QCursor::pos();
  QTimer::singleShot(0, form.get(), [&] { form->ListMenuLoadClick(); });
  if (c.hint) form->HintItemClick();
  else ClickCell(3, 5);  // the player's move; the computer starts to search

  EXPECT_TRUE(searchSeenRunning || c.searchEndsUnderDialog);
  EXPECT_EQ(BoardSize, 8);
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  EXPECT_EQ(GameRecord->count, 3);
  EXPECT_EQ(PanelText(2), "Ход 0/3");
  EXPECT_TRUE(form->Browsing);
  EXPECT_FALSE(form->SearchPending());
  if (c.hint) {
    EXPECT_EQ(sounds.Count("SOUND_HINTM") + sounds.Count("SOUND_HINTA"), 0);
    EXPECT_EQ(QCursor::pos(), pointerBefore);
  }
  // The loaded game saves back as a file the program reads.
  form->SaveGame(QString::fromStdString(Path("again.smr")));
  EXPECT_TRUE(static_cast<bool>(GameRecord->LoadFromFile(Path("again.smr"))));
  EXPECT_EQ(GameRecord->count, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadDuringSearchTest,
                         testing::Values(LoadDuringSearch{false, false}, LoadDuringSearch{false, true},
                                         LoadDuringSearch{true, false}, LoadDuringSearch{true, true}));

}  // namespace
