// "Мой адрес": the addresses at which a copy outside the home can call this
// one, each ready to copy, and what the router did with the port.
#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <optional>

#include "port_mapper.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Whether the internet can reach the address: not the loopback, link-local,
// private (10/8, 172.16/12, 192.168/16), the provider's shared NAT range
// (100.64/10), unique-local IPv6 (fc00::/7), multicast or IPv4-mapped IPv6.
bool IsInternetAddress(const QHostAddress& address);

// The router's outside IPv4 address with the mapped port, when there is a
// mapping and that address is on the internet, then every internet address
// of the computer with the listening port ("[IPV6]:PORT", "A.B.C.D:PORT"),
// as the call dialog takes them. Nothing while not listening (port 0).
QStringList CallableAddresses(const QList<QHostAddress>& own, int port,
                              const std::optional<RouterMapping>& mapping);

// One line on the router: switched off, being asked, what it mapped, or
// that it did not.
QString RouterStatusText(bool enabled, bool busy, const std::optional<RouterMapping>& mapping);

class TMyAddrDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TMyAddrDlg(QWidget* parent = nullptr);

  // The addresses, one read-only line and copy button each, and the
  // router's line below them.
  void Fill(const QStringList& addresses, const QString& routerText);

  QList<QLineEdit*> AddressFields;
  QLabel* RouterLabel;
  QPushButton* CloseBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FocusFirst();

  QVBoxLayout* rows_;
  QList<QWidget*> rowWidgets_;
};
