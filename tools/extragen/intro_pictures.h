#pragma once

#include <QByteArray>
#include <QString>

namespace extragen {

// Size of the intro frame and its foreground picture.
constexpr int kIntroWidth = 380;
constexpr int kIntroHeight = 260;
// Font strip of the scrolling message.
constexpr int kFontStripWidth = 2820;
constexpr int kFontStripHeight = 20;
// Side of the square background texture.
constexpr int kTextureSide = 256;

// The characters of the font strip in strip order, after a leading space.
QString GlyphOrder();

// Background texture: 256 x 256 pixels as blue, green, red triples.
QByteArray MakeIntroTexture();

// Font strip: 20 rows x 2820 columns, rows bottom-up, 255 background, 0 full ink.
QByteArray MakeFontStrip();

// Foreground picture: 260 rows x 380 columns, rows bottom-up, 255 transparent.
QByteArray MakeForeground();

// Shading ramp of the model: 256 bytes rising from 8 to 255.
QByteArray MakeShadeRamp();

// Columns where each glyph starts and ends, found the way the intro finds
// them: a glyph is a run of columns holding ink, ended by a blank column.
struct GlyphSpan {
  int first;
  int end;
};
std::vector<GlyphSpan> FindGlyphs(const QByteArray& strip, int count);

}  // namespace extragen
