/*
 * Turns a font file into a family name once per path and builds unhinted, antialiased fonts of
 * that family at the requested pixel size.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <stdexcept>

namespace artgen {

QFont FontFromFile(const QString& path, int pixelSize) {
  // Caches family names by path, so a file is registered with the font database only on its first
  // request. A failed load is not cached and is retried on the next call.
  static QHash<QString, QString> families;
  auto it = families.find(path);
  if (it == families.end()) {
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
      throw std::runtime_error("cannot load font " + path.toStdString());
    it = families.insert(path, names.first());
  }
  QFont font(*it);
  font.setPixelSize(pixelSize);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace artgen
