/*
 * The options dialog, with a fixed size and hand-placed controls: opponent, colour, level, board
 * size, disc style, and sound, animation and tray flags. FormCreate fills the controls from the
 * settings globals, and FormDestroy writes them back through WriteOptionSettings. The opponent
 * choice enables or disables the colour buttons, and the level slider's value is shown in its
 * group's title. Close keys on any control close the dialog, and the button accepts it.
 */
#include "side_dlg.h"

#include "app_state.h"
#include "board.h"
#include "dialog_kit.h"
#include "search.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

TSideDlg::TSideDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Настройки"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(537, 276);
  // The controls are placed for a narrow face; ours is wider, so a pixel
  // smaller keeps every caption whole in its place.
  QFont face(QStringLiteral("MS Sans Serif"));
  face.setPixelSize(13);
  setFont(face);
  // Fills the background with the button colour, like a dialog face.
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  CreateGroups();
  CreateChoiceControls();
  CreateExtraControls();
  SetUpControls();
  FormCreate();
}

void TSideDlg::CreateGroups() {
  GroupBox1 = MakeGroup(this, QStringLiteral("Ваш противник"), 9, 9, 256, 64);
  GroupBox2 = MakeGroup(this, QStringLiteral("Вы играете"), 9, 80, 256, 65);
  GroupBox3 = MakeGroup(this, QStringLiteral("Уровень игры компьютера 1"), 272, 9, 257, 64);
  GroupBox4 = MakeGroup(this, QStringLiteral("Дополнительные настройки"), 272, 153, 257, 64);
  GroupBox5 = MakeGroup(this, QStringLiteral("Фигуры"), 9, 153, 256, 64);
  GroupBox6 = MakeGroup(this, QStringLiteral("Размер игрового поля"), 272, 80, 257, 65);
}

// The radio buttons and the level track bar.
void TSideDlg::CreateChoiceControls() {
  RadioButton1 = Place(new QRadioButton(QStringLiteral("Компьютер"), GroupBox1), 9, 25, 112, 24);
  RadioButton2 = Place(new QRadioButton(QStringLiteral("Другой игрок"), GroupBox1), 129, 25, 120, 24);
  RadioButton3 = Place(new QRadioButton(QStringLiteral("Светлыми"), GroupBox2), 9, 25, 112, 24);
  RadioButton4 = Place(new QRadioButton(QStringLiteral("Темными"), GroupBox2), 129, 25, 96, 24);
  RadioButton7 = Place(new QRadioButton(QStringLiteral("8 на 8"), GroupBox6), 16, 25, 97, 24);
  RadioButton8 = Place(new QRadioButton(QStringLiteral("10 на 10"), GroupBox6), 137, 25, 104, 24);
  TrackBar1 = Place(new QSlider(Qt::Horizontal, GroupBox3), 9, 16, 240, 44);
  // The same 1 .. 9 range that LoadSettings allows for SearchDepth, with one step per key, page
  // step or tick.
  TrackBar1->setRange(1, 9);
  TrackBar1->setValue(1);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickInterval(1);
  TrackBar1->setTickPosition(QSlider::TicksBothSides);
  SetThumbLength(TrackBar1, 20);
}

// The check boxes, the disc-style list and the button.
void TSideDlg::CreateExtraControls() {
  CheckBox1 = Place(new QCheckBox(QStringLiteral("Звук"), GroupBox4), 16, 25, 57, 24);
  CheckBox2 = Place(new QCheckBox(QStringLiteral("Анимация"), GroupBox4), 87, 25, 91, 24);
  CheckBox3 = Place(new QCheckBox(QStringLiteral("Трэй"), GroupBox4), 192, 26, 55, 24);
  ComboBox1 = Place(new QComboBox(GroupBox5), 10, 25, 237, 24);
  ComboBox1->addItems({QStringLiteral("Пламенные"), QStringLiteral("Классические"),
                       QStringLiteral("Древние")});
  // Starts with no selection. FormCreate then selects the item for DiscStyle.
  ComboBox1->setCurrentIndex(-1);
  SetItemHeight(ComboBox1, 16);
  BitBtn1 = Place(new QPushButton(QStringLiteral("Дальше..."), this), 214, 233, 108, 32);
  BitBtn1->setIcon(ButtonGlyph(QStringLiteral("BUTTON_NEXT")));
}

// Handlers: the level caption, the colour buttons' enabling, the keys.
void TSideDlg::SetUpControls() {
  connect(TrackBar1, &QSlider::valueChanged, this, &TSideDlg::TrackBar1Change);
  // Whatever checks or unchecks "Компьютер" (a click on either button, or
  // the program) runs the opponent group's click handler.
  connect(RadioButton1, &QRadioButton::toggled, this, &TSideDlg::GroupBox1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  // Clicks on the opponent group's own area reach eventFilter too.
  GroupBox1->installEventFilter(this);
  const QList<QWidget*> keyed = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                                 RadioButton7, RadioButton8, TrackBar1,    CheckBox1,
                                 CheckBox2,    CheckBox3,    ComboBox1,    BitBtn1};
  for (QWidget* control : keyed) control->installEventFilter(this);
}

void TSideDlg::FormCreate() {
  // No radio button is checked yet, so checking "Другой игрок" never toggles RadioButton1. The
  // explicit call makes sure the colour buttons' enabling is set either way.
  SetRadioChecked(VersusComputer ? RadioButton1 : RadioButton2, true);
  GroupBox1Click();
  // With a depth of 1, the value does not change from 1, so valueChanged does not fire; the
  // explicit call sets the caption.
  TrackBar1->setValue(SearchDepth);
  TrackBar1Change();
  // The computer playing dark means the user plays light, so "Светлыми" is checked.
  SetRadioChecked(ComputerSide == Dark ? RadioButton3 : RadioButton4, true);
  CheckBox1->setChecked(SoundOn);
  CheckBox2->setChecked(AnimationOn);
  CheckBox3->setChecked(UseTray);
  ComboBox1->setCurrentIndex(DiscStyle);
  // For a size of 10, RadioButton7 is unchecked through SetRadioChecked and RadioButton8 is then
  // checked.
  SetRadioChecked(RadioButton7, BoardSize == 8);
  SetRadioChecked(RadioButton8, BoardSize == 10);
}

// Writes the option keys from the controls as they stand, not from the globals.
void TSideDlg::FormDestroy() { WriteOptionSettings(*this); }

// A value of 5 gives the title "Уровень игры компьютера 5".
void TSideDlg::TrackBar1Change() {
  GroupBox3->setTitle(QStringLiteral("Уровень игры компьютера ") +
                      QString::number(TrackBar1->value()));
}

// The colour choice matters only against the computer, so it is disabled for two human players.
void TSideDlg::GroupBox1Click() {
  const bool againstComputer = RadioButton1->isChecked();
  RadioButton3->setEnabled(againstComputer);
  RadioButton4->setEnabled(againstComputer);
}

void TSideDlg::SetRadioChecked(QRadioButton* button, bool checked) {
  if (checked) {
    button->setChecked(true);
    return;
  }
  // An exclusive button refuses to be unchecked: lift the rule for a moment.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(exclusive);
}

void TSideDlg::SetSizeButton8(bool checked) { SetRadioChecked(RadioButton7, checked); }

void TSideDlg::showEvent(QShowEvent* event) {
  // Refreshes the level caption each time the dialog is shown.
  TrackBar1Change();
  QDialog::showEvent(event);
}

bool TSideDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GroupBox1 && event->type() == QEvent::MouseButtonRelease) {
    GroupBox1Click();
    // Returning false lets the group box still receive the release.
    return false;
  }
  // A close key is consumed after closing the dialog; other keys pass on.
  if (event->type() == QEvent::KeyPress && ControlKeyDown(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

bool TSideDlg::ControlKeyDown(const QKeyEvent* event) {
  if (!IsCloseKey(event)) return false;
  // Closes through close(), not accept(), unlike the button.
  close();
  return true;
}
