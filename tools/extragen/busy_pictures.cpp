#include "busy_pictures.h"

#include "fonts.h"
#include "icon_drawing.h"

#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <stdexcept>

namespace extragen {
namespace {

using namespace tone;

// The panel's face colour, what the anti-aliased edges blend into.
const QColor kPanelFace(0xE4, 0xE1, 0xDA);

// A small computer: monitor with a lit screen, stand and keyboard edge.
void Computer(QPainter& p, QPointF at, const QColor& screen) {
  p.save();
  p.translate(at);
  Pen(p, kSlate, 0.9);
  p.setBrush(kIvory);
  p.drawRoundedRect(QRectF(0.5, 0.5, 17, 13), 1.5, 1.5);
  QLinearGradient g(2, 2, 15, 11);
  g.setColorAt(0, screen.lighter(150));
  g.setColorAt(1, screen.darker(130));
  p.setBrush(g);
  Pen(p, kSlateMid, 0.6);
  p.drawRect(QRectF(2.5, 2.5, 13, 9));
  Pen(p, kSlate, 0.9);
  p.setBrush(kIvoryDark);
  p.drawRect(QRectF(7, 13.5, 4, 2));
  p.drawRoundedRect(QRectF(3, 15.5, 12, 2), 0.8, 0.8);
  p.restore();
}

// A folded cardboard box with its flaps open.
void OpenBox(QPainter& p) {
  const QColor card(0xD9, 0x9A, 0x3E), cardDark(0xA8, 0x6A, 0x22), cardLight(0xF2, 0xC4, 0x7E);
  Pen(p, kOrangeDark, 0.9);
  // Back flaps.
  p.setBrush(cardDark);
  QPainterPath back;
  back.moveTo(9, 12);
  back.lineTo(14, 4);
  back.lineTo(36, 4);
  back.lineTo(35, 12);
  back.closeSubpath();
  p.drawPath(back);
  // Inside of the box.
  p.setBrush(QColor(0x6E, 0x42, 0x14));
  p.drawRect(QRectF(9, 12, 26, 5));
  // Front and side.
  QLinearGradient g(0, 12, 0, 33);
  g.setColorAt(0, cardLight);
  g.setColorAt(1, card);
  p.setBrush(g);
  p.drawRect(QRectF(9, 17, 26, 16));
  // Front flaps folded out.
  p.setBrush(cardLight);
  QPainterPath left;
  left.moveTo(9, 17);
  left.lineTo(1.5, 23);
  left.lineTo(4, 13);
  left.lineTo(9, 12);
  left.closeSubpath();
  p.drawPath(left);
  QPainterPath right;
  right.moveTo(35, 17);
  right.lineTo(42.5, 23);
  right.lineTo(40, 13);
  right.lineTo(35, 12);
  right.closeSubpath();
  p.drawPath(right);
  // Tape and discs peeking out.
  DrawDisc(p, {18, 11.5}, 4.2, kOrange, kOrangeLight, kOrangeDark);
  DrawDisc(p, {26.5, 10.5}, 4.2, kGreen, kGreenLight, kGreenDark);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE8, 0xD9, 0xB0));
  p.drawRect(QRectF(19.5, 17.4, 5, 15.2));
}

void ConnectDrawing(QPainter& p) {
  Computer(p, {0, 0}, QColor(0x3D, 0x8F, 0xC9));
  Computer(p, {16, 15.5}, kGreen);
  // The link between them, with a spark where it turns.
  QPainterPath cable;
  cable.moveTo(9, 17.6);
  cable.lineTo(9, 24.5);
  cable.quadTo(9, 26, 10.5, 26);
  cable.lineTo(16.4, 26);
  p.setBrush(Qt::NoBrush);
  Pen(p, kOrangeDark, 2.4);
  p.drawPath(cable);
  Pen(p, kOrange, 1.2);
  p.drawPath(cable);
  DrawDisc(p, {9.6, 25.4}, 1.9, QColor(0xFF, 0xE0, 0x5A), QColor(0xFF, 0xFB, 0xE0), kOrange);
}

// One letter drawn crisp (1-bit) on a 20-row strip at the common baseline,
// cut to the columns its ink covers; a space comes back as blank columns.
QImage Letter(const QFont& font, QChar c) {
  const QFontMetrics metrics(font);
  const int advance = std::max(1, metrics.horizontalAdvance(c));
  QImage img(advance + 8, 20, QImage::Format_Grayscale8);
  img.fill(255);
  {
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    const int baseline = (19 + metrics.ascent() - metrics.descent()) / 2;
    p.drawText(QPoint(4, baseline), QString(c));
  }
  if (c.isSpace()) {
    QImage blank(advance, 20, QImage::Format_Grayscale8);
    blank.fill(255);
    return blank;
  }
  int left = img.width(), right = -1;
  for (int y = 0; y < img.height(); ++y) {
    const uchar* line = img.constScanLine(y);
    for (int x = 0; x < img.width(); ++x)
      if (line[x] < 128) left = std::min(left, x), right = std::max(right, x);
  }
  return right < left ? QImage() : img.copy(left, 0, right - left + 1, 20);
}

// The letters of `text` set with the same gap between every two inked
// letters, so hinting cannot open a hole inside a word.
QImage SetEvenly(const QFont& font, const QString& text, int gap) {
  std::vector<QImage> letters;
  int width = 0;
  for (QChar c : text) {
    letters.push_back(Letter(font, c));
    if (letters.back().isNull()) continue;
    width += c.isSpace() ? letters.back().width() - gap : letters.back().width() + gap;
  }
  QImage out(std::max(1, width), 20, QImage::Format_Grayscale8);
  out.fill(255);
  QPainter p(&out);
  int x = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    const QImage& l = letters[i];
    if (l.isNull()) continue;
    if (text[qsizetype(i)].isSpace()) {
      x += l.width() - gap;
      continue;
    }
    p.drawImage(x, 0, l);
    x += l.width() + gap;
  }
  return out;
}

// A caption in the largest crisp bold size that fits the width, its letters
// evenly spaced.
QImage Caption(int width, const QString& text) {
  QImage set;
  for (int size = 16; size >= 9; --size) {
    QFont font = SansBold(size);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    set = SetEvenly(font, text, size >= 13 ? 2 : 1);
    if (set.width() <= width - 1) break;
  }
  QImage img(width, 20, QImage::Format_Grayscale8);
  img.fill(255);
  QPainter p(&img);
  p.drawImage(0, 0, set.copy(0, 0, std::min(set.width(), width), 20));
  return img;
}

}  // namespace

namespace {

// Palette of the picture with colours kept to (8 - drop) bits per channel;
// false when more than 256 colours remain.
bool TryIndexed(const QImage& src, int drop, QImage& out) {
  QVector<QRgb> palette{qRgb(0, 0, 0)};
  QHash<QRgb, int> index;
  index.insert(qRgb(0, 0, 0), 0);
  const int half = (1 << drop) >> 1, top = 255 - half;
  auto quantise = [&](int v) { return std::clamp(((v + half) >> drop) << drop, 8, top); };
  out = QImage(src.size(), QImage::Format_Indexed8);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const QRgb c = src.pixel(x, y);
      const int a = qAlpha(c);
      QRgb q = qRgb(0, 0, 0);
      if (a > 8) {
        auto mix = [&](int v, int face) { return quantise((v * a + face * (255 - a)) / 255); };
        q = qRgb(mix(qRed(c), kPanelFace.red()), mix(qGreen(c), kPanelFace.green()), mix(qBlue(c), kPanelFace.blue()));
      }
      auto it = index.find(q);
      if (it == index.end()) {
        if (palette.size() >= 256) return false;
        it = index.insert(q, int(palette.size()));
        palette.push_back(q);
      }
      out.scanLine(y)[x] = uchar(*it);
    }
  out.setColorTable(palette);
  return true;
}

}  // namespace

QImage ToIndexedOnBlack(const QImage& argb) {
  const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
  QImage out;
  for (int drop = 1; drop <= 5; ++drop)
    if (TryIndexed(src, drop, out)) return out;
  throw std::runtime_error("busy icon needs too many colours");
}

QImage MakeConnectIcon() { return ToIndexedOnBlack(RenderIcon(34, 34, ConnectDrawing)); }
QImage MakePackIcon() { return ToIndexedOnBlack(RenderIcon(44, 34, OpenBox)); }
QImage MakeConnectCaption() { return Caption(132, QString::fromUtf8("Идёт поиск . . .")); }
QImage MakePackCaption() { return Caption(163, QString::fromUtf8("Идёт загрузка . . .")); }

}  // namespace extragen
