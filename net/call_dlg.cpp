/*
 * Parses call addresses and builds the call dialog. ParseCallAddress reads "HOST", "HOST:PORT" or
 * a bracketed IPv6 form, falling back to the default port and refusing a bad port or an empty
 * host. TCallDlg lays out its groups, radio buttons, upper-casing address field and buttons at
 * fixed coordinates, then FormCreate sets the default choices, which needs the radio buttons to
 * exist; showing the dialog puts the focus on the address.
 */
#include "call_dlg.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include <algorithm>

#include "centre.h"

namespace {

// Accepts any text and turns its letters to upper case as they are typed.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Upper-cases the whole text each time it changes and never refuses it.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

}  // namespace

namespace {

// The port after a name: digits only, 1 to 65535.
std::optional<int> ParsePort(const QString& digits) {
  bool number = false;
  const int port = digits.toInt(&number);
  // Both toInt and the all-digit test must pass: "8080" works, "80a" and "0" do not.
  const bool onlyDigits =
      !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
  if (!number || !onlyDigits || port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<CallAddress> ParseCallAddress(const QString& text, int defaultPort) {
  // Default: the whole text is the host, as for a name or an IPv6 address with several colons.
  CallAddress address{text, defaultPort};
  if (text.startsWith(QLatin1Char('['))) {
    // "[IPv6]" or "[IPv6]:PORT".
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    address.host = text.mid(1, close - 1);
    const QString rest = text.mid(close + 1);
    if (!rest.isEmpty()) {
      // Only ":PORT" may follow ']': "[::1]:" and "[::1]x" fail.
      const std::optional<int> port = rest.startsWith(QLatin1Char(':')) ? ParsePort(rest.mid(1)) : std::nullopt;
      if (!port) return std::nullopt;
      address.port = *port;
    }
  } else if (text.count(QLatin1Char(':')) == 1) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const std::optional<int> port = ParsePort(text.mid(colon + 1));
    if (!port) return std::nullopt;
    // One colon splits name and port: "HOST:5000" gives HOST and 5000.
    address = {text.left(colon), *port};
  }
  // Refuses "", ":80" and "[]".
  if (address.host.isEmpty()) return std::nullopt;
  return address;
}

TCallDlg::TCallDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Вызвать игрока"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(305, 286);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  CreateChoices();
  CreateAddressAndButtons();
  // FormCreate checks radio buttons, so it comes after both Create methods.
  FormCreate();
}

// The two groups of radio buttons inside "Условия вызова".
void TCallDlg::CreateChoices() {
  GroupBox1 = MakeGroup(this, QStringLiteral("Условия вызова"), 9, 9, 288, 152);
  GroupBox2 = MakeGroup(GroupBox1, QStringLiteral("Вы играете"), 9, 25, 272, 56);
  // Radio buttons are exclusive within their parent, so each group box makes its own choice.
  CallNetWhite = Place(new QRadioButton(QStringLiteral("Светлыми"), GroupBox2), 9, 25, 112, 16);
  CallNetBlack = Place(new QRadioButton(QStringLiteral("Тёмными"), GroupBox2), 153, 25, 112, 16);
  GroupBox3 = MakeGroup(GroupBox1, QStringLiteral("Размер доски"), 9, 89, 272, 56);
  CallNetSize8 = Place(new QRadioButton(QStringLiteral("8 на 8"), GroupBox3), 9, 25, 112, 16);
  CallNetSize10 = Place(new QRadioButton(QStringLiteral("10 на 10"), GroupBox3), 153, 25, 112, 16);
}

// The computer-name field and the two buttons; Enter anywhere places the
// call through the default button, Esc cancels.
void TCallDlg::CreateAddressAndButtons() {
  GroupBox4 = MakeGroup(this, QStringLiteral("Имя компьютера"), 9, 169, 288, 64);
  NetCallAddress = new QLineEdit(GroupBox4);
  NetCallAddress->setGeometry(16, 25, 257, 24);
  // Parented to the field, so it is deleted with it.
  NetCallAddress->setValidator(new UpperCaseValidator(NetCallAddress));
  OKBtn = Place(new QPushButton(QStringLiteral("Вызвать"), this), 33, 245, 111, 31);
  OKBtn->setIcon(ButtonGlyph(QStringLiteral("BUTTON_CALL")));
  OKBtn->setDefault(true);
  CancelBtn = Place(new QPushButton(QStringLiteral("Отменить"), this), 161, 245, 111, 31);
  CancelBtn->setIcon(ButtonGlyph(QStringLiteral("BUTTON_CANCEL")));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCallDlg::FormCreate() {
  // Defaults: light pieces, 10 × 10 board.
  CallNetWhite->setChecked(true);
  CallNetSize10->setChecked(true);
}

// The dialog opens with the computer name selected, ready to be kept or retyped.
void TCallDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  NetCallAddress->setFocus();
  NetCallAddress->selectAll();
}
