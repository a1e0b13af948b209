// The marks over the board: the cells where the player to move may play and
// the cell of the last move, drawn into the work surface only while their
// switches are on and only when they concern the player at this machine.
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSet>

#include "form_fixture.h"

namespace {

struct LookCase {
  const char* style;  // the tfigs word
  int size;
};

class MarksLook : public FormTest, public testing::WithParamInterface<LookCase> {
 protected:
  void OpenLook(const std::string& extras) {
    Open("gamet=human\nanief=no\ntfigs=" + std::string(GetParam().style) +
         "\nbrdim=" + std::to_string(GetParam().size) + "\n[extras]\n" + extras);
  }
  // The pixels of cell (x, y) in the work surface, as now composed.
  static std::vector<std::uint32_t> CellImage(const BoardLook& look, int x, int y) {
    const SurfaceRect r = CellRect(look, x, y);
    const std::uint32_t* px = WorkSurface->Pixels();
    std::vector<std::uint32_t> image;
    for (int row = WorkHeight - r.top - r.height; row < WorkHeight - r.top; ++row)
      image.insert(image.end(), px + row * WorkWidth + r.left, px + row * WorkWidth + r.left + r.width);
    WorkSurface->Unlock();
    return image;
  }
};

// The start position's four legal cells carry a dot, nothing else changes,
// and switching the item off leaves the plain board.
TEST_P(MarksLook, LegalCellsOfTheStartPositionAndNoOther) {
  OpenLook("showlegal=yes\n");
  const std::vector<int> legal = LegalMoves(BoardStack[0], BoardSize, Light);
  ASSERT_EQ(legal.size(), 4u);
  EXPECT_EQ(MarkedCells(), legal);
  form->ShowLegalItem->setChecked(false);
  EXPECT_FALSE(ShowLegalMoves);
  EXPECT_TRUE(MarkedCells().empty());
  form->ShowLegalItem->setChecked(true);
  EXPECT_EQ(MarkedCells(), legal);
}

// The last move's corner marks cover only what the cell shows of the bare
// square: never the disc or its shadow.
TEST_P(MarksLook, LastMoveMarkLeavesTheDiscAlone) {
  OpenLook("showlast=yes\n");
  const int n = BoardSize, x = n / 2, y = n / 2 - 2;  // light's move above the centre
  ClickCell(x, y);
  ASSERT_EQ(GameRecord->count, 1);
  EXPECT_EQ(MarkedCells(), std::vector<int>{IndexOf(x, y)});
  const BoardLook look = form->Look();
  const std::vector<std::uint32_t> shown = CellImage(look, x, y);
  ComposeCell(look, BoardStack[0], x, y);
  const std::vector<std::uint32_t> plain = CellImage(look, x, y);
  Board bare = BoardStack[0];
  bare[IndexOf(x, y)] = Empty;
  ComposeCell(look, bare, x, y);
  const std::vector<std::uint32_t> square = CellImage(look, x, y);
  int marked = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == plain[i]) continue;
    ++marked;
    EXPECT_EQ(plain[i], square[i]) << "marked over the disc at pixel " << i;
  }
  // Four corners of two L strokes each, all but a few pixels of them shown.
  EXPECT_GT(marked, 4 * 2 * 2 * (look.cell / 5) * 3 / 4);
}

const LookCase kLooks[] = {{"classic", 8}, {"fire", 8}, {"bugs", 8},
                           {"classic", 10}, {"fire", 10}, {"bugs", 10}};
INSTANTIATE_TEST_SUITE_P(StylesAndSizes, MarksLook, testing::ValuesIn(kLooks), [](const auto& info) {
  return std::string(info.param.style) + std::to_string(info.param.size);
});

// The three switches follow "Настройки" in the game menu, each with an
// underlined letter of its own; both marks are off by default (the spec's
// board), the kept game on.
TEST_F(FormTest, SwitchesInTheGameMenuMarksOffByDefault) {
  Open("gamet=human\nanief=no\n");
  const QList<QAction*> items = form->GameMenu->actions();
  const qsizetype options = items.indexOf(form->OptionsItem);
  ASSERT_GE(options, 0);
  ASSERT_GT(items.size(), options + 3);
  const QList<QAction*> switches{form->ShowLegalItem, form->ShowLastItem, form->KeepGameItem};
  EXPECT_EQ(items.mid(options + 1, 3), switches);
  for (QAction* item : switches) EXPECT_TRUE(item->isCheckable());
  QSet<QChar> letters;
  for (QAction* item : items) {
    if (item->isSeparator()) continue;
    const qsizetype amp = item->text().indexOf('&');
    ASSERT_GE(amp, 0) << item->text().toStdString();
    EXPECT_FALSE(letters.contains(item->text()[amp + 1].toLower())) << item->text().toStdString();
    letters.insert(item->text()[amp + 1].toLower());
  }
  EXPECT_FALSE(form->ShowLegalItem->isChecked());
  EXPECT_FALSE(form->ShowLastItem->isChecked());
  EXPECT_TRUE(form->KeepGameItem->isChecked());
  ClickCell(4, 2);
  EXPECT_TRUE(MarkedCells().empty());
}

// The last move follows moves, undo and redo; legal moves show for the
// latest position only, not while browsing back.
TEST_F(FormTest, LastMoveFollowsMovesUndoAndRedo) {
  Open("gamet=human\nanief=no\n[extras]\nshowlegal=yes\nshowlast=yes\n");
  const auto legalAnd = [](int last) {
    std::vector<int> cells = LegalMoves(BoardStack[0], BoardSize, SideToMove);
    cells.push_back(last);
    std::sort(cells.begin(), cells.end());
    return cells;
  };
  ClickCell(4, 2);
  EXPECT_EQ(SideToMove, Dark);
  EXPECT_EQ(MarkedCells(), legalAnd(IndexOf(4, 2)));
  ClickCell(5, 2);
  ClickCell(5, 3);
  EXPECT_EQ(MarkedCells(), legalAnd(IndexOf(5, 3)));
  form->ListMenuUndoMoveClick();
  EXPECT_EQ(MarkedCells(), std::vector<int>{IndexOf(5, 2)});
  form->ListMenuUndoMoveClick();
  EXPECT_EQ(MarkedCells(), std::vector<int>{IndexOf(4, 2)});
  form->ListMenuUndoMoveClick();
  EXPECT_TRUE(MarkedCells().empty());
  form->ListMenuRedoMoveClick();
  EXPECT_EQ(MarkedCells(), std::vector<int>{IndexOf(4, 2)});
  form->ListMenuRedoMoveClick();
  form->ListMenuRedoMoveClick();
  EXPECT_FALSE(form->Browsing);
  EXPECT_EQ(MarkedCells(), legalAnd(IndexOf(5, 3)));
  form->ShowLastItem->setChecked(false);
  EXPECT_EQ(MarkedCells(), LegalMoves(BoardStack[0], BoardSize, SideToMove));
  form->NewGameItemClick();
  EXPECT_EQ(MarkedCells(), LegalMoves(StartBoard(8), 8, Light));
}

// Against the computer: while its move is animated and searched nothing
// of the player's moves is marked; once it has replied, the player's are.
TEST_F(FormTest, NoLegalMarksWhileTheComputerPlays) {
  Open("anief=yes\nsndef=no\nlevel=1\n[extras]\nshowlegal=yes\n");
  int framesWithMarks = 0, frames = 0;
  form->FrameShownHook = [&](int) {
    ++frames;
    // The squares being animated differ from their rest frames anyway.
    for (int index : MarkedCells())
      if (form->AnimCodes[index] == 0) ++framesWithMarks;
  };
  ClickCell(4, 2);
  ASSERT_EQ(GameRecord->count, 2);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(framesWithMarks, 0);
  EXPECT_EQ(SideToMove, Light);
  EXPECT_EQ(MarkedCells(), LegalMoves(BoardStack[0], BoardSize, Light));
}

// A pass leaves the same player to move: the dots stay theirs, and the end
// of the game takes every dot away.
TEST_F(FormTest, LegalMarksAfterAPassAndAtTheEnd) {
  Open("gamet=human\nanief=no\n[extras]\nshowlegal=yes\n");
  SetPosition({"OX......", "........", "........", "........", "........", "........", "........",
               "......XO"},
              Light);
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  ClickCell(5, 7);  // dark must pass
  EXPECT_EQ(SideToMove, Light);
  EXPECT_EQ(MarkedCells(), std::vector<int>{IndexOf(2, 0)});
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  ClickCell(2, 0);
  ASSERT_TRUE(GameOver);
  EXPECT_TRUE(MarkedCells().empty());
}

}  // namespace
