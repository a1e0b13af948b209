// Applying the options dialog to the game.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

#include "app_state.h"
#include "board_view.h"
#include "dialog_kit.h"
#include "kantari_form.h"
#include "search.h"
#include "side_dlg.h"

void TKantariForm::OptionsItemClick() {
  // Refused while a search runs or waits for its answer to be taken. The settings are read back
  // however the dialog was closed.
  if (sideDlg_ == nullptr || SearchRunning || SearchPending()) return;
  RedrawCell();
  CentreOver(sideDlg_, this);
  sideDlg_->exec();
  RepaintNow();

  SearchDepth = sideDlg_->TrackBar1->value();
  SoundOn = sideDlg_->CheckBox1->isChecked();
  AnimationOn = sideDlg_->CheckBox2->isChecked();
  UseTray = sideDlg_->CheckBox3->isChecked();

  bool newGame = false;
  // Opponent and side are changed only outside a network game; changing either one starts a new
  // local game.
  if (!NetGameRunning) {
    const int oldComputerSide = ComputerSide;
    const bool oldVersusComputer = VersusComputer;
    ComputerSide = sideDlg_->RadioButton3->isChecked() ? Dark : Light;
    VersusComputer = sideDlg_->RadioButton1->isChecked();
    newGame = ComputerSide != oldComputerSide || VersusComputer != oldVersusComputer;
  }
  const int oldStyle = DiscStyle;
  // Index -1, nothing selected, keeps the old style.
  if (sideDlg_->ComboBox1->currentIndex() >= 0) DiscStyle = sideDlg_->ComboBox1->currentIndex();
  const int oldSize = BoardSize;
  BoardSize = sideDlg_->RadioButton7->isChecked() ? 8 : 10;
  bool relayout = false;
  // A new size needs new cell geometry, a relayout and a new game.
  if (BoardSize != oldSize) {
    SetCellGeometry();
    relayout = true;
    newGame = true;
  }
  if (newGame) {
    StartLocalNewGame();
    CursorX = CursorY = 0;
  }
  if (DiscStyle != oldStyle) {
    LastFrame = DiscStyle == 1 ? 14 : 19;
    relayout = true;
  }
  if (relayout) Relayout();
  DrawBoard();
  RepaintNow();
  // If the computer is now to move, it moves at once.
  ComputerMove();
  DrawSelectionFrame();
}

// Brings the options dialog in line with a loaded game.
void SyncSideDlgWithLoadedGame(TSideDlg* dialog) {
  dialog->SetSizeButton8(BoardSize == 8);
  // SetSizeButton8 only sets the 8x8 button, so 10x10 is checked here.
  if (BoardSize != 8) TSideDlg::SetRadioChecked(dialog->RadioButton8, true);
  TSideDlg::SetRadioChecked(dialog->RadioButton3, ComputerSide == Dark);
  TSideDlg::SetRadioChecked(dialog->RadioButton4, ComputerSide != Dark);
  TSideDlg::SetRadioChecked(dialog->RadioButton1, VersusComputer);
  if (!VersusComputer) TSideDlg::SetRadioChecked(dialog->RadioButton2, true);
  dialog->GroupBox1Click();
}
