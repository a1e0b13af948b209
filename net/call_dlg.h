// The call dialog "Вызвать игрока": the caller chooses its colour, the board
// size and the computer to call.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Where a call goes: the computer name and the port.
struct CallAddress {
  QString host;
  int port = 0;
};

// Reads the computer-name field: a plain name calls defaultPort, "NAME:PORT"
// calls PORT (1 to 65535). A text with more than one colon is taken as a
// plain name (an IPv6 address); an IPv6 address in brackets may have a port
// after them ("[FD00::2]:8174"). No value when the name is empty or the
// port is not a number in range: the call cannot be opened.
std::optional<CallAddress> ParseCallAddress(const QString& text, int defaultPort);

class TCallDlg : public QDialog {
  Q_OBJECT

 public:
  // Builds the controls and runs FormCreate.
  explicit TCallDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QRadioButton* CallNetWhite;
  QRadioButton* CallNetBlack;
  QGroupBox* GroupBox3;
  QRadioButton* CallNetSize8;
  QRadioButton* CallNetSize10;
  QGroupBox* GroupBox4;
  // The computer to call; typed letters become upper case.
  QLineEdit* NetCallAddress;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Form defaults: light and 10x10.
  void FormCreate();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateChoices();
  void CreateAddressAndButtons();
};
