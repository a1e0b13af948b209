#include "tray.h"

#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, std::function<void()> onRestore, QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(icon, this)) {
  icon_->setToolTip(tip);
  connect(icon_, &QSystemTrayIcon::activated, this, [onRestore](QSystemTrayIcon::ActivationReason why) {
    // A left click or a double click brings the program back; the context
    // (right) button and the middle button do nothing.
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) onRestore();
  });
}

bool TrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::Add() { icon_->show(); }

void TrayIcon::Remove() { icon_->hide(); }

bool TrayIcon::Shown() const { return icon_->isVisible(); }
