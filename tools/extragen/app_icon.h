#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>

namespace extragen {

// The application icon, a board corner with a big orange and a big green
// disc, drawn on a 64 x 64 unit canvas. Uses no clipping, so that the vector
// form below carries the same picture.
void DrawAppIcon(QPainter& p);

// The icon as a side x side picture (the window icon is the 64 one).
QImage MakeAppIcon(int side);

// The icon as an SVG document of 64 x 64 units.
QByteArray MakeAppIconSvg();

}  // namespace extragen
