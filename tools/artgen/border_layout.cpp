/*
 * Cuts the frames of a drawn small board and a drawn large board into two packed strip pictures,
 * and puts a frame back together from them. The horizontal strip stacks its borders in rows 0, 20,
 * 40 and 60: small top, small bottom, large top, large bottom. The vertical strip holds the left
 * and right sides in columns 0, 20, 40 and 60 in the same order. CutStrips and ComposeRing must
 * therefore agree on these offsets.
 */
#include "border_layout.h"

namespace artgen {

double LabelCentre(const BoardGeometry& g, int i) {
  // Centre of the i-th cell along an edge. For example, with a cell of 61, cell 2 centres at
  // kBorder + 152.5.
  return kBorder + i * g.cell + g.cell / 2.0;
}

namespace {

// Repeats the last real column (or row) into the unused spare ones, so the
// spares never hold stray colours.
void FillSpareColumns(RgbImage& img, int fromX, int y0, int rows) {
  for (int x = fromX; x < img.width(); ++x)
    for (int y = y0; y < y0 + rows; ++y) img.set(x, y, img.at(fromX - 1, y));
}

void FillSpareRows(RgbImage& img, int fromY, int x0, int cols) {
  for (int y = fromY; y < img.height(); ++y)
    for (int x = x0; x < x0 + cols; ++x) img.set(x, y, img.at(x, fromY - 1));
}

}  // namespace

void CutStrips(const RgbImage& small, const RgbImage& large, RgbImage& stripH,
               RgbImage& stripV) {
  const int s = kSmallBoard.side();  // 528
  const int l = kLargeBoard.side();  // 530
  stripH = RgbImage(kStripHWidth, kStripHHeight);
  stripH.paste(small.crop(0, 0, s, kBorder), 0, 0);
  stripH.paste(small.crop(0, s - kBorder, s, kBorder), 0, 20);
  // The small borders are 528 wide, two short of the large ones, so in the small pair's rows every
  // column from 528 onwards repeats column 527.
  FillSpareColumns(stripH, s, 0, 40);
  stripH.paste(large.crop(0, 0, l, kBorder), 0, 40);
  stripH.paste(large.crop(0, l - kBorder, l, kBorder), 0, 60);

  stripV = RgbImage(kStripVWidth, kStripVHeight);
  stripV.paste(small.crop(0, kBorder, kBorder, s - 2 * kBorder), 0, 0);
  stripV.paste(small.crop(s - kBorder, kBorder, kBorder, s - 2 * kBorder), 20, 0);
  FillSpareRows(stripV, s - 2 * kBorder, 0, 40);
  stripV.paste(large.crop(0, kBorder, kBorder, l - 2 * kBorder), 40, 0);
  stripV.paste(large.crop(l - kBorder, kBorder, kBorder, l - 2 * kBorder), 60, 0);
}

RgbImage ComposeRing(const BoardGeometry& g, const RgbImage& stripH,
                     const RgbImage& stripV) {
  const int side = g.side();
  const int inner = side - 2 * kBorder;
  // Any size other than 8 reads the large board's rows and columns.
  const bool small = g.n == 8;
  RgbImage ring(side, side);
  const int topRow = small ? 0 : 40, bottomRow = small ? 20 : 60;
  ring.paste(stripH.crop(0, topRow, side, kBorder), 0, 0);
  ring.paste(stripH.crop(0, bottomRow, side, kBorder), 0, side - kBorder);
  const int leftCol = small ? 0 : 40, rightCol = small ? 20 : 60;
  // The sides span only the gap between the top and bottom borders, which is side - 2*kBorder
  // pixels.
  ring.paste(stripV.crop(leftCol, 0, kBorder, inner), 0, kBorder);
  ring.paste(stripV.crop(rightCol, 0, kBorder, inner), side - kBorder, kBorder);
  return ring;
}

}  // namespace artgen
