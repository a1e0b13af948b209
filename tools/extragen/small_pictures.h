#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace extragen {

// One small picture: resource name and image.
struct SmallPicture {
  QString name;
  QImage image;
};

// Menu pictures MENU_00 .. MENU_14 (16 x 16), the button glyphs BUTTON_* (16 x 16)
// and the window icon ICON_APP (64 x 64).
std::vector<SmallPicture> MakeSmallPictures();

}  // namespace extragen
