#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include "board_view.h"
#include "final_dlg.h"
#include "form_fixture.h"
#include "grholder.h"

QString FormTest::PanelText(int i) const { return form->Panel[i]->text(); }

namespace {


TEST_F(FormTest, OpensWithDefaultsOnTheSmallBoard) {
  QFile::remove(SettingsFilePath());
  SetWavePlayer(&sounds);
  form = std::make_unique<TKantariForm>();
  EXPECT_EQ(form->Board->width(), 532);
  EXPECT_EQ(form->Board->height(), 532);
  EXPECT_EQ(form->CellSize, 61);
  EXPECT_EQ(WorkWidth, 528);
  EXPECT_EQ(PanelText(0), "Ходят светлые");
  EXPECT_EQ(PanelText(1), "Светлые 2 : Тёмные 2");
  EXPECT_EQ(PanelText(2), "Ход 0/0");
  EXPECT_TRUE(VersusComputer);
  EXPECT_EQ(ComputerSide, Dark);
  EXPECT_EQ(SearchDepth, 1);
  EXPECT_EQ(form->Panel[0]->width(), 532 * 4 / 10);
  EXPECT_EQ(form->Panel[2]->width(), 532 / 5);
}

TEST_F(FormTest, LargeBoardGeometry) {
  Open("brdim=10\nanief=no\n");
  EXPECT_EQ(form->Board->width(), 534);
  EXPECT_EQ(form->CellSize, 49);
  EXPECT_EQ(form->PointerOffset, 25);
  EXPECT_EQ(WorkWidth, 530);
  EXPECT_EQ(SheetWidth, 980);
}

TEST_F(FormTest, ComputerPlayingLightOpensAt53) {
  Open("youpl=black\nanief=no\nlevel=3\n");
  QCoreApplication::processEvents();  // the opening move waits for the message loop
  EXPECT_EQ(ComputerSide, Light);
  EXPECT_EQ(BoardStack[0][53], Light);
  EXPECT_EQ(PanelText(2), "Ход 1/1");
  EXPECT_EQ(PanelText(0), "Ходят тёмные");
  EXPECT_EQ(PanelText(1), "Светлые 4 : Тёмные 1");
  EXPECT_EQ(sounds.Count("SOUND_CLICK"), 1);
}

TEST_F(FormTest, IllegalClickDoesNothingAndLegalClickPlays) {
  Open();
  const Board start = BoardStack[0];
  ClickCell(0, 0);
  EXPECT_EQ(BoardStack[0], start);
  EXPECT_EQ(PanelText(2), "Ход 0/0");
  EXPECT_TRUE(sounds.played.empty());

  PointAt(4, 2);  // index 53, legal for light
  EXPECT_EQ(sounds.Count("SOUND_LEGAL"), 1);
  PointAt(4, 2);  // same cell: no second tick
  EXPECT_EQ(sounds.Count("SOUND_LEGAL"), 1);
  EXPECT_EQ(form->Board->cursor().shape(), Qt::PointingHandCursor);
  form->FormClick();
  EXPECT_EQ(BoardStack[0][53], Light);
  // The computer (dark) answered at once.
  EXPECT_EQ(PanelText(2), "Ход 2/2");
  EXPECT_EQ(PanelText(0), "Ходят светлые");
  EXPECT_EQ(sounds.Count("SOUND_CLICK"), 2);
  EXPECT_TRUE(form->ListMenuUndoMove->isEnabled());
}

TEST_F(FormTest, ClicksAreRefusedWhileTheComputerSearches) {
  Open();
  PointAt(4, 2);
  SearchRunning = true;
  form->FormClick();
  form->FormKeyDown(13);
  SearchRunning = false;
  EXPECT_EQ(BoardStack[0][53], Empty);
  EXPECT_EQ(PanelText(2), "Ход 0/0");
}

TEST_F(FormTest, MarginsBelongToTheFirstCellAndBeyondKeepsTheLast) {
  Open();
  form->FormMouseMove(5, 5);
  EXPECT_EQ(form->CursorX, 0);
  EXPECT_EQ(form->CursorY, 0);
  PointAt(3, 5);
  form->FormMouseMove(531, 531);
  EXPECT_EQ(form->CursorX, 3);
  EXPECT_EQ(form->CursorY, 5);
}

TEST_F(FormTest, SelectionFrameLandsOneInsideTheCell) {
  Open();
  PointAt(2, 3);
  // Cell (2, 3) is shown at client (144, 205); its frame spans 145..204, 206..265.
  const std::uint32_t* px = WorkSurface->Pixels();
  auto at = [&](int cx, int cy) { return px[(WorkHeight - 1 - (cy - 2)) * WorkWidth + (cx - 2)] & 0xFFFFFF; };
  EXPECT_EQ(at(145, 206), 0xFFCF40u);
  EXPECT_EQ(at(204, 265), 0xFFCF40u);
  EXPECT_EQ(at(170, 206), 0xFFCF40u);
  EXPECT_NE(at(144, 205), 0xFFCF40u);
  EXPECT_NE(at(170, 230), 0xFFCF40u);
  WorkSurface->Unlock();
  // Leaving the cell removes it.
  PointAt(5, 5);
  px = WorkSurface->Pixels();
  EXPECT_NE(at(145, 206), 0xFFCF40u);
  WorkSurface->Unlock();
}

// The player (light) moves so that dark cannot answer: the pass is announced
// and the turn comes back to light; the computer does not move.
TEST_F(FormTest, PassIsAnnouncedAndTheComputerDoesNotMove) {
  Open();
  SetPosition({"OX......", "........", "........", "........", "........", "........",
               "........", "......XO"},
              Light);
  QString shown;
  WhenModal([&](QWidget* w) {
    shown = form->FinalDlg()->FinalMessage->text();
    static_cast<QDialog*>(w)->accept();
  });
  ClickCell(5, 7);  // light takes (6,7); dark then has no move, light still has (2,0)
  EXPECT_EQ(shown, "Тёмные пассуют");
  EXPECT_EQ(PanelText(0), "Ходят светлые");
  EXPECT_EQ(SideToMove, Light);
  EXPECT_EQ(GameRecord->count, 1);
}

TEST_F(FormTest, EndOfGameShowsTheWinnerFirst) {
  Open("gamet=human\nanief=no\n");
  SetPosition({"OX......", "........", "........", "........", "........", "........",
               "........", "........"},
              Light);
  QString shown;
  WhenModal([&](QWidget* w) {
    shown = form->FinalDlg()->FinalMessage->text();
    static_cast<QDialog*>(w)->accept();
  });
  ClickCell(2, 0);
  EXPECT_EQ(shown, "Выиграли светлые со счётом 3 : 0");
  EXPECT_EQ(PanelText(0), "Игра окончена");
  EXPECT_TRUE(GameOver);
  const Board after = BoardStack[0];
  ClickCell(3, 0);
  EXPECT_EQ(BoardStack[0], after);
}

TEST_F(FormTest, KeysMoveThePointerToCellCentresAndEnterPlays) {
  Open("brdim=10\nanief=no\ngamet=human\n");
  // The offscreen platform moves the pointer without a mouse event: deliver
  // the move the window system would send.
  auto pressKey = [&](int key) {
    form->FormKeyDown(key);
    const QPoint local = form->Board->mapFromGlobal(QCursor::pos());
    form->FormMouseMove(local.x(), local.y());
    return local;
  };
  PointAt(5, 5);
  EXPECT_EQ(pressKey(37), QPoint(20 + 4 * 49 + 24, 20 + 5 * 49 + 24));
  for (int i = 0; i < 12; ++i) pressKey(38);  // stops at the top edge
  EXPECT_EQ(form->CursorY, 0);
  EXPECT_EQ(pressKey(65), QPoint(20 + 4 * 49 + 24, 20 + 24));  // any other key: back to the centre
  // Enter plays the cursor cell like a click: light may play (5,3).
  PointAt(5, 3);
  pressKey(13);
  EXPECT_EQ(BoardStack[0][CellIndex(Geometry10, 5, 3)], Light);
  EXPECT_EQ(PanelText(2), "Ход 1/1");
}

TEST_F(FormTest, HintPutsThePointerIntoTheSuggestedCell) {
  Open("brdim=10\nanief=no\n");
  form->HintItemClick();
  QCoreApplication::processEvents();  // the pointer move the hint caused arrives
  const int x = (54 - 13) / 12, y = (54 - 13) % 12;  // the first opening move on 10x10
  EXPECT_EQ(form->Board->mapFromGlobal(QCursor::pos()), QPoint(20 + x * 49 + 25, 20 + y * 49 + 25));
  EXPECT_EQ(sounds.Count("SOUND_HINTM") + sounds.Count("SOUND_HINTA"), 1);
  PointAt(x, y);
  EXPECT_EQ(sounds.Count("SOUND_LEGAL"), 0);
  EXPECT_EQ(PanelText(2), "Ход 0/0");
}

// Where the window system forbids moving the pointer, the keys and the hint
// move the cursor cell and its selection frame instead, and Enter plays there.
TEST_F(FormTest, WithoutPointerMovesKeysAndHintMoveTheFrame) {
  OverridePointerCanBeMoved(false);
  Open("brdim=10\nanief=no\ngamet=human\n");
  const QPoint pointer = QCursor::pos();
  auto frameAt = [&](int x, int y) {
    const int c = form->CellSize;
    const bool shown = (WorkSurface->Pixels()[(WorkHeight - 1 - (21 + y * c)) * WorkWidth + 21 + x * c] &
                        0xFFFFFF) == SelectionColour;
    WorkSurface->Unlock();
    return shown;
  };
  PointAt(5, 5);
  form->FormKeyDown(37);
  EXPECT_EQ(QPoint(form->CursorX, form->CursorY), QPoint(4, 5));
  EXPECT_TRUE(frameAt(4, 5));
  EXPECT_FALSE(frameAt(5, 5));
  for (int i = 0; i < 12; ++i) form->FormKeyDown(38);  // stops at the top edge
  EXPECT_EQ(QPoint(form->CursorX, form->CursorY), QPoint(4, 0));
  // Enter on the illegal cell does nothing.
  form->FormKeyDown(13);
  EXPECT_EQ(PanelText(2), "Ход 0/0");

  // The hint's cell becomes the cursor cell, framed, without the legal-cell tick.
  form->FormKeyDown(39);  // (5, 0)
  const int ticks = sounds.Count("SOUND_LEGAL");
  form->HintItemClick();
  const int x = (54 - 13) / 12, y = (54 - 13) % 12;  // the first opening move on 10x10
  EXPECT_EQ(QPoint(form->CursorX, form->CursorY), QPoint(x, y));
  EXPECT_TRUE(frameAt(x, y));
  EXPECT_FALSE(frameAt(5, 0));
  EXPECT_EQ(sounds.Count("SOUND_HINTM") + sounds.Count("SOUND_HINTA"), 1);
  EXPECT_EQ(sounds.Count("SOUND_LEGAL"), ticks);
  form->FormKeyDown(32);
  EXPECT_EQ(BoardStack[0][54], Light);
  EXPECT_EQ(PanelText(2), "Ход 1/1");
  EXPECT_TRUE(frameAt(x, y));
  EXPECT_EQ(QCursor::pos(), pointer);
}

TEST_F(FormTest, AnimationStepsTheChangedSquaresThroughTheirRows) {
  Open("anief=yes\ngamet=human\n");
  std::vector<int> frames;
  // Light plays (4,2) on a light square and turns the dark disc at (4,3), on a dark square.
  form->FrameShownHook = [&](int k) {
    frames.push_back(k);
    const BoardLook look = form->Look();
    auto cellMatches = [&](int x, int y, int row) {
      const std::uint32_t* work = WorkSurface->Pixels();
      const std::uint32_t* sheet = FrameSheet->Pixels();
      const int c = look.cell;
      bool same = true;
      for (int j = 0; j < c && same; ++j)
        for (int i = 0; i < c && same; ++i)
          same = work[(20 + (7 - y) * c + j) * WorkWidth + 20 + x * c + i] ==
                 sheet[((7 - row) * c + j) * SheetWidth + k * c + i];
      return same;
    };
    EXPECT_TRUE(cellMatches(4, 2, AnimRow(1, IsLightSquare(4, 2)))) << "placed disc, frame " << k;
    EXPECT_TRUE(cellMatches(4, 3, AnimRow(3, IsLightSquare(4, 3)))) << "turned disc, frame " << k;
  };
  ClickCell(4, 2);
  std::vector<int> expected(20);
  for (int k = 0; k < 20; ++k) expected[k] = k;
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(sounds.Count("SOUND_FLAME"), 1);
  EXPECT_EQ(sounds.Count("SOUND_CLICK"), 0);
}

TEST_F(FormTest, MenuHintReplacesThePanels) {
  Open();
  QStatusTipEvent tip("Новая игра");
  QApplication::sendEvent(form.get(), &tip);
  EXPECT_EQ(form->statusBar()->currentMessage(), "Новая игра");
  EXPECT_TRUE(form->Panel[0]->isHidden());
  QStatusTipEvent none("");
  QApplication::sendEvent(form.get(), &none);
  EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
  EXPECT_FALSE(form->Panel[0]->isHidden());
}

TEST_F(FormTest, NewGameResetsBoardAndCounters) {
  Open();
  ClickCell(4, 2);
  form->NewGameItemClick();
  EXPECT_EQ(BoardStack[0], StartBoard(8));
  EXPECT_EQ(PanelText(2), "Ход 0/0");
  EXPECT_FALSE(form->ListMenuUndoMove->isEnabled());
}

}  // namespace

// While the computer searches the whole program shows the hourglass (not just
// the board), and only then; a move's animation leaves the pointer's shape.
TEST_F(FormTest, HourglassCoversTheProgramOnlyWhileTheComputerSearches) {
  Open("anief=yes\nlevel=5\n");
  PointAt(4, 2);
  ASSERT_EQ(form->Board->cursor().shape(), Qt::PointingHandCursor);
  int searching = 0, mismatches = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const QCursor* c = QGuiApplication::overrideCursor();
    const bool hourglass = c != nullptr && c->shape() == Qt::WaitCursor;
    if (form->SearchPending()) ++searching;
    if (hourglass != form->SearchPending()) ++mismatches;
  });
  probe.start(0);
  std::vector<Qt::CursorShape> shapes;
  form->FrameShownHook = [&](int) { shapes.push_back(form->Board->cursor().shape()); };
  form->FormClick();
  probe.stop();
  EXPECT_GT(searching, 0);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_EQ(shapes.size(), 40u);  // the player's move, then the computer's
  for (Qt::CursorShape s : shapes) EXPECT_EQ(s, Qt::PointingHandCursor);
}

// What asks for a repaint during an animation is painted before it ends,
// from the work surface, which holds the whole board.
TEST_F(FormTest, UncoveredBoardIsRepaintedWhileFramesPlay) {
  Open("anief=yes\ngamet=human\n");
  int frame = 0, wholeBoardPaintedAt = -1;
  bool asked = false;
  form->FrameShownHook = [&](int k) {
    frame = k;
    if (k != 2) return;
    asked = true;
    form->Board->update();
  };
  form->Board->PaintedHook = [&](const QRect& r) {
    if (asked && wholeBoardPaintedAt < 0 && r.contains(form->Board->rect())) wholeBoardPaintedAt = frame;
  };
  ClickCell(4, 2);
  EXPECT_EQ(wholeBoardPaintedAt, 2);
}

// The computer's opening move waits for the message loop: by then the
// program has handed over every window.
TEST_F(FormTest, ComputerOpensOnceTheMessageLoopRuns) {
  Open("youpl=black\nanief=no\nlevel=1\n");
  EXPECT_EQ(PanelText(2), "Ход 0/0");
  QCoreApplication::processEvents();
  EXPECT_EQ(PanelText(2), "Ход 1/1");
}

// A change of board size or disc style never puts an uncomposed (black)
// work surface on the screen.
TEST_F(FormTest, RelayoutNeverPaintsAnEmptySurface) {
  Open("anief=no\ngamet=human\n");
  int paints = 0, black = 0;
  form->Board->PaintedHook = [&](const QRect&) {
    ++paints;
    // A pixel of the border strip and one of the first square.
    if (WorkSurface->Pixels()[(WorkHeight - 5) * WorkWidth + 5] == 0) ++black;
    if (WorkSurface->Pixels()[(WorkHeight - 30) * WorkWidth + 30] == 0) ++black;
  };
  for (const auto& [size, style] : {std::pair{10, 1}, {10, 2}, {8, 0}}) {
    BoardSize = size;
    DiscStyle = style;
    form->SetCellGeometry();
    form->Relayout();
    form->DrawBoard();
    form->RepaintNow();
  }
  EXPECT_GT(paints, 3);
  EXPECT_EQ(black, 0);
}
