// The notification-area icon that stands for the program while it is hidden.
#pragma once

#include <QObject>
#include <functional>

class QSystemTrayIcon;

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // onRestore runs when the user clicks or double-clicks the icon.
  TrayIcon(const QIcon& icon, const QString& tip, std::function<void()> onRestore, QObject* parent);

  // Whether the desktop has a notification area at all.
  static bool Available();
  void Add();
  // Removing an icon that is not shown does nothing.
  void Remove();
  bool Shown() const;

 private:
  QSystemTrayIcon* icon_;
};
