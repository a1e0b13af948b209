#pragma once

#include <QByteArray>
#include <QImage>

namespace extragen {

// Icon of the connecting panel: two linked computers on black, 34 x 34, 8-bit.
QImage MakeConnectIcon();
// Icon of the loading panel: an open box on black, 44 x 34, 8-bit.
QImage MakePackIcon();
// Captions "Идёт поиск . . ." (132 x 20) and "Идёт загрузка . . ." (163 x 20),
// black on white, 1 bit per pixel.
QImage MakeConnectCaption();
QImage MakePackCaption();

// Turns a picture drawn on a transparent canvas into an 8-bit indexed picture:
// pixels left untouched become pure black (the transparent colour), the others
// are blended over the panel face and kept off pure black.
QImage ToIndexedOnBlack(const QImage& argb);

}  // namespace extragen
