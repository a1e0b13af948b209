// The options dialog "Настройки": opponent, colour, level, board size, disc
// style, sound, animation and tray. Its controls keep the user's choices for
// the whole run and are what the settings file receives at exit.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class QSlider;

class TSideDlg : public QDialog {
  Q_OBJECT

 public:
  // Builds the controls and fills them from the settings globals (FormCreate).
  explicit TSideDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QGroupBox* GroupBox2;
  QRadioButton* RadioButton3;
  QRadioButton* RadioButton4;
  QPushButton* BitBtn1;
  QGroupBox* GroupBox3;
  QSlider* TrackBar1;
  QGroupBox* GroupBox4;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QGroupBox* GroupBox5;
  QGroupBox* GroupBox6;
  QRadioButton* RadioButton7;
  QRadioButton* RadioButton8;
  QComboBox* ComboBox1;
  QCheckBox* CheckBox3;

  // Copies the settings globals into the controls (run once by the constructor).
  void FormCreate();
  // Writes the eight option keys from the controls to the settings file
  // (called once, at the end of the run).
  void FormDestroy();
  // Shows the level in GroupBox3's caption.
  void TrackBar1Change();
  // Enables the colour buttons only against the computer.
  void GroupBox1Click();

  // Sets a radio button's checked state: checking unchecks its sibling,
  // unchecking leaves the sibling as it was (so both may end up unchecked).
  static void SetRadioChecked(QRadioButton* button, bool checked);
  // Sets the "8 на 8" button's checked state (see SetRadioChecked).
  void SetSizeButton8(bool checked);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateGroups();
  void CreateChoiceControls();
  void CreateExtraControls();
  void SetUpControls();
  // The key handler of every control: Esc or Enter closes the dialog.
  bool ControlKeyDown(const QKeyEvent* event);
};
