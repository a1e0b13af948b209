#pragma once

#include <QFont>

namespace extragen {

// Fonts loaded from the Debian font files (not the system configuration), so
// the pictures come out the same on every machine. Throws when a file is missing.
QFont SansBold(qreal pixelSize);
QFont Sans(qreal pixelSize);
QFont SerifBold(qreal pixelSize);

}  // namespace extragen
