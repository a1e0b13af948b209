/*
 * Decides which addresses the internet can reach, turns them into the "host:port" texts the call
 * dialog reads, and words the router's state. CallableAddresses filters through IsInternetAddress
 * and formats with WithPort. TMyAddrDlg shows such a list and a router line. Fill may run again at
 * any time: it deletes the previous rows and builds new ones. Whenever the dialog is shown, the
 * first address gets the focus with its text selected.
 */
#include "my_addr_dlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_kit.h"

namespace {

// The IPv4 ranges the internet does not route to a home.
bool IsPrivateIPv4(const QHostAddress& address) {
  static const QList<QPair<QHostAddress, int>> ranges = {
      QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
      QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
      QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
      QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
      QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),
      QHostAddress::parseSubnet(QStringLiteral("240.0.0.0/4")),
  };
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const auto& range) { return address.isInSubnet(range); });
}

// IPv6 text is bracketed so that the port's colon stays apart from the address's own colons:
// "A.B.C.D:8174" but "[ADDR]:8174".
QString WithPort(const QHostAddress& address, int port) {
  const QString text = address.toString();
  return (address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + text + "]" : text) + ":" +
         QString::number(port);
}

}  // namespace

// Checks common to both families come first. An IPv4 address is then judged by the ranges above;
// an IPv6 one must be neither IPv4-mapped nor the unspecified address.
bool IsInternetAddress(const QHostAddress& address) {
  if (address.isNull() || address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() ||
      address.isUniqueLocalUnicast() || address.isMulticast() || address.isBroadcast())
    return false;
  if (address.protocol() == QAbstractSocket::IPv4Protocol) return !IsPrivateIPv4(address);
  // The flag turns true for an IPv4-mapped IPv6 address, which is then refused.
  bool mapped = false;
  address.toIPv4Address(&mapped);
  return address.protocol() == QAbstractSocket::IPv6Protocol && !mapped && address != QHostAddress::AnyIPv6;
}

QStringList CallableAddresses(const QList<QHostAddress>& own, int port,
                              const std::optional<RouterMapping>& mapping) {
  QStringList addresses;
  if (port == 0) return addresses;
  // The router's outside address comes first, with the router's external port, which may differ
  // from the port this computer listens on.
  if (mapping && IsInternetAddress(QHostAddress(mapping->externalAddress)))
    addresses << WithPort(QHostAddress(mapping->externalAddress), mapping->externalPort);
  for (const QHostAddress& address : own) {
    QHostAddress plain = address;
    // With the scope id removed, the same address reported on two interfaces gives equal texts, so
    // it is listed only once.
    plain.setScopeId(QString());
    const QString text = WithPort(plain, port);
    if (IsInternetAddress(plain) && !addresses.contains(text)) addresses << text;
  }
  return addresses;
}

QString RouterStatusText(bool enabled, bool busy, const std::optional<RouterMapping>& mapping) {
  if (!enabled) return QStringLiteral("Порт на роутере не открыт (Сеть - Открыть порт на роутере).");
  if (busy) return QStringLiteral("Идёт запрос к роутеру...");
  if (!mapping) return QStringLiteral("Роутер не открыл порт.");
  QString text = QStringLiteral("Роутер открыл порт %1 (%2).").arg(mapping->externalPort).arg(mapping->method);
  const QHostAddress external(mapping->externalAddress);
  if (!external.isNull() && !IsInternetAddress(external))
    text += QStringLiteral("\nНо его внешний адрес %1 частный: роутер сам стоит за NAT провайдера, "
                           "и вызов из интернета до него не дойдёт.")
                .arg(mapping->externalAddress);
  return text;
}

TMyAddrDlg::TMyAddrDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Мой адрес"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Адреса, по которым Вас можно вызвать:"), this));
  rows_ = new QVBoxLayout;
  layout->addLayout(rows_);
  RouterLabel = new QLabel(this);
  RouterLabel->setWordWrap(true);
  layout->addWidget(RouterLabel);
  CloseBtn = new QPushButton(QStringLiteral("Закрыть"), this);
  CloseBtn->setIcon(ButtonGlyph(QStringLiteral("BUTTON_CANCEL")));
  CloseBtn->setCursor(Qt::PointingHandCursor);
  CloseBtn->setDefault(true);
  layout->addWidget(CloseBtn, 0, Qt::AlignHCenter);
  // The dialog follows its layout's size, so rows that Fill adds or removes resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(360);
}

void TMyAddrDlg::Fill(const QStringList& addresses, const QString& routerText) {
  // The old rows own their fields, so AddressFields is cleared of pointers to the deleted fields
  // before it is rebuilt.
  qDeleteAll(rowWidgets_);
  rowWidgets_.clear();
  AddressFields.clear();
  for (const QString& address : addresses) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(address, row);
    field->setReadOnly(true);
    field->setMinimumWidth(260);
    auto* copy = new QPushButton(QStringLiteral("Копировать"), row);
    copy->setCursor(Qt::PointingHandCursor);
    // A copy button never becomes the default, so Enter still goes to Закрыть while a copy button
    // has the focus.
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, [address] { QGuiApplication::clipboard()->setText(address); });
    line->addWidget(field);
    line->addWidget(copy);
    rows_->addWidget(row);
    rowWidgets_ << row;
    AddressFields << field;
  }
  if (addresses.isEmpty()) {
    auto* none = new QLabel(QStringLiteral("Из интернета этот компьютер сейчас не виден."), this);
    rows_->addWidget(none);
    rowWidgets_ << none;
  }
  RouterLabel->setText(routerText);
  // Filled again while shown (the router answered): the first address is
  // selected again, as on showing.
  if (isVisible()) FocusFirst();
}

// The first address is selected, ready to be copied.
void TMyAddrDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FocusFirst();
}

// With no address listed, Закрыть takes the focus, so Enter closes the dialog.
void TMyAddrDlg::FocusFirst() {
  if (!AddressFields.isEmpty()) {
    AddressFields.first()->setFocus();
    AddressFields.first()->selectAll();
  } else {
    CloseBtn->setFocus();
  }
}
