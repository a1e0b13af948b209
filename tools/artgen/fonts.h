#pragma once
// Fonts come from fixed files, never from the system's font choice, so the
// pictures are the same on every machine.

#include <QFont>
#include <QString>

namespace artgen {

// Loads the font file once and returns a font of that family at `pixelSize`.
// Throws std::runtime_error when the file cannot be loaded.
QFont FontFromFile(const QString& path, int pixelSize);

inline const char* kSerifBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

}  // namespace artgen
