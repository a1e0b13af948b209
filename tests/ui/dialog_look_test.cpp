// The dialogs' controls keep the sizes the program gives them: captions that
// fit their buttons, list items and track-bar thumb of fixed size, a rules
// text without a caret.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTextEdit>

#include "choice_dlg.h"
#include "rulers_dlg.h"
#include "side_dlg.h"

namespace {

TEST(DialogLook, ChoiceCaptionsAndPicturesFitTheirButtons) {
  TChoice dlg;
  for (QPushButton* b : {dlg.BitBtn1, dlg.BitBtn2, dlg.BitBtn3})
    EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
}

TEST(DialogLook, OptionsListItemsAndThumbHaveTheirFixedSizes) {
  TSideDlg dlg;
  QComboBox* list = dlg.ComboBox1;
  for (int i = 0; i < list->count(); ++i)
    EXPECT_EQ(list->view()->sizeHintForRow(i), 16) << i;

  QStyleOptionSlider option;
  option.initFrom(dlg.TrackBar1);
  option.orientation = Qt::Horizontal;
  option.minimum = dlg.TrackBar1->minimum();
  option.maximum = dlg.TrackBar1->maximum();
  option.sliderPosition = option.sliderValue = dlg.TrackBar1->value();
  option.tickPosition = dlg.TrackBar1->tickPosition();
  option.subControls = QStyle::SC_SliderHandle;
  const QRect thumb = dlg.TrackBar1->style()->subControlRect(QStyle::CC_Slider, &option,
                                                            QStyle::SC_SliderHandle, dlg.TrackBar1);
  EXPECT_EQ(thumb.height(), 20);
}

TEST(DialogLook, RulesTextShowsNoCaret) {
  TRulersDlg dlg;
  EXPECT_TRUE(dlg.Memo1->isReadOnly());
  EXPECT_EQ(dlg.Memo1->cursorWidth(), 0);
}

}  // namespace
