/*
 * Paints the game's small pictures with QPainter. Each private function draws one picture in
 * coordinates laid out over about 16 x 16, using the shared tone colours and the drawing helpers.
 * MakeSmallPictures pairs these functions with resource names, renders each through RenderIcon,
 * and appends the 64-pixel window icon. Menu pictures are named by their position in a table, so
 * that table's order decides which picture each menu slot gets. Several functions serve more than
 * one name, such as Check for OK and YES, and Call for both a menu item and a button.
 */
#include "small_pictures.h"

#include "app_icon.h"
#include "fonts.h"
#include "icon_drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

namespace extragen {
namespace {

using namespace tone;

// Each helper bundles one player colour's base, light and dark tones, so every disc in every
// picture is shaded alike.
void OrangeDisc(QPainter& p, QPointF c, qreal r) { DrawDisc(p, c, r, kOrange, kOrangeLight, kOrangeDark); }
void GreenDisc(QPainter& p, QPointF c, qreal r) { DrawDisc(p, c, r, kGreen, kGreenLight, kGreenDark); }

// New game: a corner of the board with one disc of each colour and a spark.
void NewGame(QPainter& p) {
  // The board corner is a 13 x 13 square. Two ivory squares on one diagonal give it checkers, and
  // each disc is centred in one: (1.4 + 6.1/2, 2.4 + 6.1/2) is about (4.5, 5.5).
  Pen(p, kSlate, 0.8);
  p.setBrush(kSlateMid);
  p.drawRoundedRect(QRectF(1, 2, 13, 13), 1.2, 1.2);
  p.setPen(Qt::NoPen);
  p.setBrush(kIvory);
  p.drawRect(QRectF(1.4, 2.4, 6.1, 6.1));
  p.drawRect(QRectF(7.5, 8.5, 6.1, 6.1));
  OrangeDisc(p, {4.5, 5.5}, 2.7);
  GreenDisc(p, {10.5, 11.5}, 2.7);
  // A four-pointed sparkle: this game is new.
  QPainterPath star;
  const QPointF c(12.6, 3.4);
  // Eight points, 45° apart, alternate between radius 3.2 (tips) and 0.9 (waist). The -90° offset
  // puts the first tip straight up, at (12.6, 0.2), and i = 2 gives the right tip at (15.8, 3.4).
  // The ternary starts the path at the first point.
  for (int i = 0; i < 8; ++i) {
    const qreal r = i % 2 ? 0.9 : 3.2, a = i * M_PI / 4 - M_PI / 2;
    const QPointF q = c + QPointF(r * qCos(a), r * qSin(a));
    i ? star.lineTo(q) : star.moveTo(q);
  }
  star.closeSubpath();
  Pen(p, kOrangeDark, 0.6);
  p.setBrush(QColor(0xFF, 0xE6, 0x6E));
  p.drawPath(star);
}

// Hint: a glowing bulb.
void Hint(QPainter& p) {
  Pen(p, kOrangeDark, 0.9);
  // The radial gradient is centred above and left of the bulb's middle, so the glass looks lit
  // from the upper left.
  QRadialGradient g(QPointF(6.5, 4.5), 6.5);
  g.setColorAt(0, QColor(0xFF, 0xF6, 0xC8));
  g.setColorAt(0.6, QColor(0xFF, 0xD3, 0x5A));
  g.setColorAt(1, kOrange);
  p.setBrush(g);
  QPainterPath bulb;
  bulb.moveTo(5.8, 11.0);
  bulb.cubicTo(5.6, 9.0, 3.0, 8.2, 3.0, 5.6);
  bulb.cubicTo(3.0, 2.8, 5.2, 1.0, 8.0, 1.0);
  bulb.cubicTo(10.8, 1.0, 13.0, 2.8, 13.0, 5.6);
  bulb.cubicTo(13.0, 8.2, 10.4, 9.0, 10.2, 11.0);
  bulb.closeSubpath();
  p.drawPath(bulb);
  Pen(p, kSlate, 0.7);
  p.setBrush(kSlateLight);
  // The base starts where the bulb's open bottom ends (y = 11) and is slightly wider (5.6..10.4),
  // hiding the join. The line across it marks the thread.
  p.drawRoundedRect(QRectF(5.6, 11.0, 4.8, 3.0), 0.6, 0.6);
  p.drawLine(QPointF(5.8, 12.5), QPointF(10.2, 12.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kSlateMid);
  p.drawRoundedRect(QRectF(6.6, 14.0, 2.8, 1.4), 0.6, 0.6);
  Pen(p, QColor(255, 255, 255, 200), 0.8);
  // Arc angles are in sixteenths of a degree: a 70° highlight from 100° to 170°, on the upper left
  // of the glass.
  p.drawArc(QRectF(4.8, 2.8, 5.0, 5.0), 100 * 16, 70 * 16);
}

// Options: a gear with an orange hub.
void Options(QPainter& p) {
  QPainterPath gear;
  const QPointF c(8, 8);
  const int teeth = 8;
  // There are four vertices per tooth: i % 4 of 0 and 1 sit on the outer radius 7.2, and 2 and 3
  // on the root radius 5.4. The -0.5 offset centres a tooth on 0°, with its corners at about
  // ±5.6°.
  for (int i = 0; i < teeth * 4; ++i) {
    const qreal a = (i - 0.5) * 2 * M_PI / (teeth * 4);
    const qreal r = (i % 4 == 0 || i % 4 == 1) ? 7.2 : 5.4;
    const QPointF q = c + QPointF(r * qCos(a), r * qSin(a));
    i ? gear.lineTo(q) : gear.moveTo(q);
  }
  gear.closeSubpath();
  // Odd-even fill makes the added circle a hole. The orange hub is drawn afterwards with radius
  // 2.5, slightly larger, so the hole's edge is hidden.
  gear.addEllipse(c, 2.4, 2.4);
  gear.setFillRule(Qt::OddEvenFill);
  Pen(p, kSlate, 0.8);
  QLinearGradient g(2, 2, 14, 14);
  g.setColorAt(0, kSlateLight.lighter(130));
  g.setColorAt(1, kSlateMid);
  p.setBrush(g);
  p.drawPath(gear);
  OrangeDisc(p, c, 2.5);
}

// Exit: an open door with an arrow going out.
void Exit(QPainter& p) {
  Pen(p, kSlate, 0.8);
  p.setBrush(kSlateMid);
  p.drawRect(QRectF(1.5, 1.5, 8, 13));
  QPainterPath door;
  door.moveTo(1.5, 1.5);
  // The door leaf is hinged on the frame's left edge. Its free side reaches y = 15.5, below the
  // frame's bottom at 14.5, so it reads as swung open.
  door.lineTo(6.5, 3.0);
  door.lineTo(6.5, 15.5);
  door.lineTo(1.5, 14.5);
  door.closeSubpath();
  p.setBrush(QColor(0xC0, 0x7A, 0x3A));
  p.drawPath(door);
  p.setBrush(kOrangeLight);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(5.3, 9.0), 0.6, 0.6);
  QPainterPath arrow;
  // The shaft runs at 6.8..10.2, and the head widens to 4.4..12.6 with its tip at x = 15.3.
  arrow.moveTo(7.5, 6.8);
  arrow.lineTo(11.0, 6.8);
  arrow.lineTo(11.0, 4.4);
  arrow.lineTo(15.3, 8.5);
  arrow.lineTo(11.0, 12.6);
  arrow.lineTo(11.0, 10.2);
  arrow.lineTo(7.5, 10.2);
  arrow.closeSubpath();
  Pen(p, kGreenDark, 0.8);
  p.setBrush(kGreen);
  p.drawPath(arrow);
}

// Rules: a green book with ivory pages and an orange ribbon.
void Rules(QPainter& p) {
  Pen(p, kGreenDark, 0.8);
  p.setBrush(kGreen);
  p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13.5), 1, 1);
  p.setBrush(kIvory);
  Pen(p, kIvoryDark, 0.6);
  // The ivory strip near the bottom shows the page edges. The dark strip on the left is the spine,
  // and the two light bars are the title.
  p.drawRect(QRectF(4.2, 12.2, 9.3, 1.9));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreenDark);
  p.drawRect(QRectF(2.9, 1.9, 1.4, 12.8));
  p.setBrush(kGreenLight);
  p.drawRect(QRectF(6.0, 4.0, 5.5, 1.0));
  p.drawRect(QRectF(6.0, 6.2, 5.5, 1.0));
  p.setBrush(kOrange);
  QPainterPath ribbon;
  // The ribbon hangs below the cover, to y = 15.8, with a notch cut up to 14.8 in its end.
  ribbon.moveTo(10.0, 12.0);
  ribbon.lineTo(12.0, 12.0);
  ribbon.lineTo(12.0, 15.8);
  ribbon.lineTo(11.0, 14.8);
  ribbon.lineTo(10.0, 15.8);
  ribbon.closeSubpath();
  p.drawPath(ribbon);
}

// About: an orange disc with a white letter i.
void About(QPainter& p) {
  OrangeDisc(p, {8, 8}, 7.2);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The dot and the rounded stem together make the letter i.
  p.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
  p.drawRoundedRect(QRectF(6.9, 6.9, 2.2, 6.2), 0.6, 0.6);
}

// A telephone handset: ear piece at the upper left, mouth piece at the lower
// right, joined by a handle bowed toward the lower left.
QPainterPath HandsetPath() {
  QPainterPath arc;
  arc.moveTo(3.6, 3.2);
  // Stroking the curve 3 units wide with round caps gives the handle.
  arc.cubicTo(3.6, 8.6, 7.4, 12.4, 12.8, 12.4);
  QPainterPathStroker stroker;
  stroker.setWidth(3.0);
  stroker.setCapStyle(Qt::RoundCap);
  QPainterPath shape = stroker.createStroke(arc);
  QPainterPath ear, mouth;
  ear.addRoundedRect(QRectF(1.2, 1.2, 5.6, 3.8), 1.4, 1.4);
  mouth.addRoundedRect(QRectF(11.0, 9.2, 3.8, 5.6), 1.4, 1.4);
  // simplified() merges the overlapping parts into one outline, so the pen does not draw seams
  // where the handle meets the ear and mouth pieces.
  return shape.united(ear).united(mouth).simplified();
}

void Handset(QPainter& p, const QColor& fill, const QColor& edge) {
  Pen(p, edge, 0.8);
  // The diagonal gradient lightens the upper-left end, where the ear piece is.
  QLinearGradient g(0, 0, 16, 16);
  g.setColorAt(0, fill.lighter(135));
  g.setColorAt(1, fill);
  p.setBrush(g);
  p.drawPath(HandsetPath());
}

// Call: a green handset with rings of sound.
void Call(QPainter& p) {
  Handset(p, kGreen, kGreenDark);
  Pen(p, kOrange, 1.1);
  p.setBrush(Qt::NoBrush);
  // Qt arcs count counterclockwise from 3 o'clock. Starting at 270° with a 90° span gives the
  // lower-right quarter around centres (10, 2) and (12, 0). Whatever lies past 16 falls outside
  // the picture.
  p.drawArc(QRectF(6.0, -2.0, 8.0, 8.0), 270 * 16, 90 * 16);
  p.drawArc(QRectF(5.0, -7.0, 14.0, 14.0), 270 * 16, 90 * 16);
}

// Disconnect: a grey handset, crossed out.
void Disconnect(QPainter& p) {
  Handset(p, kSlateLight, kSlate);
  // The same line is drawn twice, first 3 wide in dark red and then 1.8 wide in red, which leaves
  // a dark outline around the stroke.
  Pen(p, kRedDark, 3.0);
  p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
  Pen(p, kRed, 1.8);
  p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
}

// Message: a sealed envelope.
void Message(QPainter& p) {
  Pen(p, kIvoryDark.darker(150), 0.8);
  p.setBrush(kIvory);
  p.drawRect(QRectF(1.5, 3.5, 13, 9.5));
  QPainterPath flap;
  flap.moveTo(1.5, 3.5);
  flap.lineTo(8, 9.0);
  flap.lineTo(14.5, 3.5);
  // With no brush, the flap is only the V of two lines. The seal disc sits on the V's point.
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
  OrangeDisc(p, {8, 9.0}, 2.0);
}

void LoneOrange(QPainter& p) { OrangeDisc(p, {8, 8}, 6.8); }
void LoneGreen(QPainter& p) { GreenDisc(p, {8, 8}, 6.8); }
// The boolean chooses the arrow's direction, which is the only difference between undo and redo.
void Undo(QPainter& p) { DrawRoundArrow(p, false, kGreen, kGreenDark); }
void Redo(QPainter& p) { DrawRoundArrow(p, true, kGreen, kGreenDark); }

// Load: an open folder.
void Load(QPainter& p) {
  Pen(p, kOrangeDark, 0.8);
  p.setBrush(QColor(0xD9, 0x9A, 0x3E));
  QPainterPath back;
  // The back panel has its tab on the upper left. An ivory sheet sits in front of it, and the
  // front flap is drawn last so it covers the sheet's lower part.
  back.moveTo(1.0, 13.5);
  back.lineTo(1.0, 3.0);
  back.lineTo(5.5, 3.0);
  back.lineTo(6.8, 4.5);
  back.lineTo(12.5, 4.5);
  back.lineTo(12.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kIvory);
  Pen(p, kIvoryDark, 0.5);
  p.drawRect(QRectF(3.0, 5.5, 8.5, 5.0));
  QPainterPath front;
  front.moveTo(1.0, 13.5);
  front.lineTo(3.6, 7.5);
  front.lineTo(15.3, 7.5);
  front.lineTo(12.5, 13.5);
  front.closeSubpath();
  Pen(p, kOrangeDark, 0.8);
  // The vertical gradient lightens the flap's top edge.
  QLinearGradient g(0, 7.5, 0, 13.5);
  g.setColorAt(0, kOrangeLight);
  g.setColorAt(1, kOrange);
  p.setBrush(g);
  p.drawPath(front);
}

// Save: a diskette.
void Save(QPainter& p) {
  QPainterPath body;
  // The outline cuts off the top-right corner, as on a diskette.
  body.moveTo(1.5, 1.5);
  body.lineTo(12.5, 1.5);
  body.lineTo(14.5, 3.5);
  body.lineTo(14.5, 14.5);
  body.lineTo(1.5, 14.5);
  body.closeSubpath();
  Pen(p, kSlate, 0.8);
  p.setBrush(kGreen);
  p.drawPath(body);
  p.setPen(Qt::NoPen);
  p.setBrush(kSlateLight.lighter(140));
  // The light rectangle is the metal shutter, with a dark slot in it. The ivory area below is the
  // label, lined in orange.
  p.drawRect(QRectF(4.0, 1.9, 7.5, 4.6));
  p.setBrush(kSlate);
  p.drawRect(QRectF(8.8, 2.6, 1.6, 3.2));
  p.setBrush(kIvory);
  Pen(p, kIvoryDark, 0.5);
  p.drawRect(QRectF(3.5, 8.5, 9.0, 6.0));
  Pen(p, kOrange, 0.8);
  p.drawLine(QPointF(5, 10.6), QPointF(11, 10.6));
  p.drawLine(QPointF(5, 12.6), QPointF(11, 12.6));
}

// A thick right arrow.
void Next(QPainter& p) {
  QPainterPath a;
  // The shaft is 4 units thick (y 6..10), and the head spans 2.5..13.5 with its point at 14.8.
  a.moveTo(1.5, 6.0);
  a.lineTo(8.0, 6.0);
  a.lineTo(8.0, 2.5);
  a.lineTo(14.8, 8.0);
  a.lineTo(8.0, 13.5);
  a.lineTo(8.0, 10.0);
  a.lineTo(1.5, 10.0);
  a.closeSubpath();
  Pen(p, kGreenDark, 0.9);
  QLinearGradient g(0, 2.5, 0, 13.5);
  g.setColorAt(0, kGreenLight);
  g.setColorAt(0.5, kGreen);
  g.setColorAt(1, kGreenDark.lighter(130));
  p.setBrush(g);
  p.drawPath(a);
}

void Check(QPainter& p) {
  QPainterPath c;
  // Six vertices outline a thick tick: the short stroke down-right, then the long stroke up to the
  // top right.
  c.moveTo(1.5, 8.5);
  c.lineTo(4.2, 5.8);
  c.lineTo(6.6, 8.4);
  c.lineTo(12.6, 2.0);
  c.lineTo(15.0, 4.6);
  c.lineTo(6.6, 13.8);
  c.closeSubpath();
  Pen(p, kGreenDark, 0.9);
  p.setBrush(kGreen);
  p.drawPath(c);
}

void Cross(QPainter& p) {
  QPainterPath c;
  // Here s is the half-thickness of each arm at the centre. The twelve vertices trace the outline
  // of the X's four arms around (8, 8).
  const qreal s = 2.0;
  c.moveTo(2.0, 4.0);
  c.lineTo(4.0, 2.0);
  c.lineTo(8.0, 8.0 - s);
  c.lineTo(12.0, 2.0);
  c.lineTo(14.0, 4.0);
  c.lineTo(8.0 + s, 8.0);
  c.lineTo(14.0, 12.0);
  c.lineTo(12.0, 14.0);
  c.lineTo(8.0, 8.0 + s);
  c.lineTo(4.0, 14.0);
  c.lineTo(2.0, 12.0);
  c.lineTo(8.0 - s, 8.0);
  c.closeSubpath();
  Pen(p, kRedDark, 0.9);
  p.setBrush(kRed);
  p.drawPath(c);
}

// Send: a paper plane.
void Send(QPainter& p) {
  QPainterPath plane;
  // One polygon outlines the plane. A line from the fold point to the nose separates the wings,
  // and the orange triangle fills the underside of the fold.
  plane.moveTo(1.0, 7.5);
  plane.lineTo(15.0, 1.5);
  plane.lineTo(11.5, 14.5);
  plane.lineTo(7.6, 10.4);
  plane.lineTo(6.0, 14.5);
  plane.lineTo(5.4, 9.2);
  plane.closeSubpath();
  Pen(p, kSlateMid, 0.8);
  p.setBrush(kIvory);
  p.drawPath(plane);
  Pen(p, kSlateMid, 0.6);
  p.drawLine(QPointF(5.4, 9.2), QPointF(15.0, 1.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  QPainterPath fold;
  fold.moveTo(5.4, 9.2);
  fold.lineTo(7.6, 10.4);
  fold.lineTo(6.0, 14.5);
  fold.closeSubpath();
  p.drawPath(fold);
}

// Continue from the shown position: a disc with a play mark.
void ContinueHere(QPainter& p) {
  // The disc is placed left of centre, leaving room for the play triangle on its right.
  OrangeDisc(p, {6.0, 8.0}, 5.2);
  QPainterPath t;
  t.moveTo(9.0, 3.0);
  t.lineTo(15.5, 8.0);
  t.lineTo(9.0, 13.0);
  t.closeSubpath();
  Pen(p, kGreenDark, 0.8);
  p.setBrush(kGreen);
  p.drawPath(t);
}

// Continue from the final position: play to the end.
void ContinueEnd(QPainter& p) {
  QPainterPath t;
  // The path holds two play triangles, and the orange bar after them stands for the end.
  t.moveTo(1.0, 3.0);
  t.lineTo(7.5, 8.0);
  t.lineTo(1.0, 13.0);
  t.closeSubpath();
  t.moveTo(6.5, 3.0);
  t.lineTo(13.0, 8.0);
  t.lineTo(6.5, 13.0);
  t.closeSubpath();
  Pen(p, kGreenDark, 0.8);
  p.setBrush(kGreen);
  p.drawPath(t);
  p.setBrush(kOrange);
  Pen(p, kOrangeDark, 0.8);
  p.drawRect(QRectF(12.8, 3.0, 2.2, 10.0));
}

// Keep browsing: a magnifying glass over a green disc.
void Browse(QPainter& p) {
  GreenDisc(p, {6.5, 6.5}, 4.2);
  Pen(p, kSlate, 1.0);
  // The translucent white fill (alpha 60) makes the lens look like glass over the disc. The handle
  // is drawn dark and wide, then narrower in orange inside it.
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(QPointF(6.5, 6.5), 5.2, 5.2);
  Pen(p, kSlate, 2.6);
  p.drawLine(QPointF(10.4, 10.4), QPointF(14.5, 14.5));
  Pen(p, kOrange, 1.2);
  p.drawLine(QPointF(11.0, 11.0), QPointF(14.3, 14.3));
}

}  // namespace

std::vector<SmallPicture> MakeSmallPictures() {
  using Draw = void (*)(QPainter&);
  // A picture's position in this array is its menu number.
  const Draw menu[15] = {NewGame, Hint, Options, Exit, Rules, About, Call, Disconnect,
                         Message, LoneOrange, LoneGreen, Undo, Redo, Load, Save};
  std::vector<SmallPicture> out;
  for (int i = 0; i < 15; ++i)
    out.push_back({QString("MENU_%1").arg(i, 2, 10, QChar('0')), RenderIcon(16, 16, menu[i])});
  const std::pair<const char*, Draw> buttons[] = {
      {"BUTTON_NEXT", Next},          {"BUTTON_OK", Check},           {"BUTTON_YES", Check},
      {"BUTTON_CANCEL", Cross},       {"BUTTON_NO", Cross},           {"BUTTON_CALL", Call},
      {"BUTTON_SEND", Send},          {"BUTTON_CONTINUE_HERE", ContinueHere},
      {"BUTTON_CONTINUE_END", ContinueEnd}, {"BUTTON_BROWSE", Browse},
  };
  // The ten buttons follow the fifteen menu pictures, and the window icon comes last.
  for (const auto& [name, draw] : buttons) out.push_back({name, RenderIcon(16, 16, draw)});
  out.push_back({"ICON_APP", MakeAppIcon(64)});
  return out;
}

}  // namespace extragen
