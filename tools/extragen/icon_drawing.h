#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <functional>

namespace extragen {

// Colours shared with the board and its discs.
namespace tone {
inline const QColor kOrange{0xF0, 0x8A, 0x24};
inline const QColor kOrangeLight{0xFF, 0xD3, 0x9A};
inline const QColor kOrangeDark{0x9C, 0x4A, 0x0C};
inline const QColor kGreen{0x2F, 0x9B, 0x4E};
inline const QColor kGreenLight{0xA6, 0xE8, 0xB2};
inline const QColor kGreenDark{0x14, 0x55, 0x2A};
inline const QColor kIvory{0xE9, 0xE3, 0xD2};
inline const QColor kIvoryDark{0xB5, 0xAB, 0x93};
inline const QColor kSlate{0x1D, 0x20, 0x23};
inline const QColor kSlateMid{0x4A, 0x52, 0x5A};
inline const QColor kSlateLight{0x8A, 0x95, 0x9E};
inline const QColor kRed{0xD2, 0x3F, 0x1E};
inline const QColor kRedDark{0x7A, 0x1E, 0x0C};
}  // namespace tone

// Draws with `draw` on a canvas of `units` x `units` logical units (or w x h),
// four times finer than the result, then reduces it with a box filter.
QImage RenderIcon(int width, int height, const std::function<void(QPainter&)>& draw);

// A disc lit from the upper left: body, rim shadow and highlight.
void DrawDisc(QPainter& p, QPointF centre, qreal radius, const QColor& body, const QColor& light,
              const QColor& dark);

// An arrow along a quarter circle, for undo and redo (mirrored for redo).
void DrawRoundArrow(QPainter& p, bool clockwise, const QColor& fill, const QColor& edge);

// Sets a solid pen of the given width with round joins.
void Pen(QPainter& p, const QColor& colour, qreal width);

}  // namespace extragen
