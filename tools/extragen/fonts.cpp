/*
 * Registers TrueType files from a fixed directory with Qt's font database and builds fonts from
 * them at pixel sizes. FamilyOf caches the family name for each file, so each file is added only
 * once per run. A file that cannot be loaded throws.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <stdexcept>

namespace extragen {
namespace {

QString FamilyOf(const QString& file) {
  static QHash<QString, QString> loaded;
  auto it = loaded.find(file);
  if (it != loaded.end()) return *it;
  const int id = QFontDatabase::addApplicationFont(file);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) throw std::runtime_error("cannot load font " + file.toStdString());
  loaded.insert(file, families.first());
  return families.first();
}

QFont MakeFont(const QString& file, qreal pixelSize, bool bold) {
  QFont font(FamilyOf(file));
  // The pixel size is rounded to a whole number, so 12.6 becomes 13.
  font.setPixelSize(qRound(pixelSize));
  font.setBold(bold);
  // The default is smooth, unhinted text, and Caption overrides both settings to get crisp glyphs.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

const QString kFontDir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

}  // namespace

QFont SansBold(qreal pixelSize) { return MakeFont(kFontDir + "DejaVuSans-Bold.ttf", pixelSize, true); }
QFont Sans(qreal pixelSize) { return MakeFont(kFontDir + "DejaVuSans.ttf", pixelSize, false); }
QFont SerifBold(qreal pixelSize) { return MakeFont(kFontDir + "DejaVuSerif-Bold.ttf", pixelSize, true); }

}  // namespace extragen
