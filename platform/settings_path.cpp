/*
 * Both paths join a fixed file name to Qt's writable generic configuration folder, so the settings
 * and the kept game sit side by side.
 */
#include "settings_path.h"

#include <QDir>
#include <QStandardPaths>

QString SettingsFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(folder).filePath(QStringLiteral("kantari.ini"));
}

QString KeptGameFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(folder).filePath(QStringLiteral("kantari-kept.smr"));
}
