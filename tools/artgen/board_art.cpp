/*
 * Renders the three disc frame sheets and the two border strips, stores each as planar bytes in a
 * file named after its resource, and adds a manifest line for each. It can also read the files
 * back to check them or to write PNG previews. kSheets drives all three passes, so its order fixes
 * the order of the files and manifest lines. It also fixes each sheet's expected size: kFullCell
 * times its column count wide, and kFullCell times kSheetRows tall. Generation throws on a bad
 * sheet, while checking and previewing report failure through their return value.
 */
#include "board_art.h"

#include <QDir>
#include <future>
#include <memory>
#include <stdexcept>

#include "border_layout.h"
#include "borders.h"
#include "disc_style.h"
#include "file_io.h"
#include "planar.h"
#include "sheet_layout.h"

namespace artgen {

namespace {

// columns is the sheet's width in frames; the preview also takes its rest frames from the last of
// these columns.
struct SheetResource {
  const char* name;
  int columns;
  std::unique_ptr<DiscStyle> (*make)();
};

const SheetResource kSheets[] = {
    {"ANIM_B1", 20, MakeFlameStyle},
    {"ANIM_B2", 15, MakeClassicStyle},
    {"ANIM_B3", 20, MakeAncientStyle},
};

QString FileOf(const char* name) { return QString(name) + ".bin"; }

void WritePicture(const QString& outDir, const char* name, const RgbImage& image,
                  QStringList& manifestLines) {
  WriteBytes(QDir(outDir).filePath(FileOf(name)), ToPlanar(image));
  manifestLines << QString("%1 packed %2").arg(name, FileOf(name));
}

// Loads the named file and unpacks it at width x height. A zero-width result from FromPlanar is
// reported against the expected width*height*3 bytes, so a 10 x 2 picture needs 60.
bool ReadPicture(const QString& outDir, const char* name, int width, int height,
                 RgbImage& image, QString& error) {
  std::vector<uint8_t> bytes;
  if (!ReadBytes(QDir(outDir).filePath(FileOf(name)), bytes)) {
    error = QString("%1: cannot read").arg(name);
    return false;
  }
  image = FromPlanar(bytes, width, height);
  if (image.width() == 0) {
    error = QString("%1: %2 bytes, expected %3").arg(name).arg(bytes.size()).arg(width * height * 3);
    return false;
  }
  return true;
}

}  // namespace

void GenerateBoardArt(const QString& outDir, QStringList& manifestLines) {
  // The sheets and the frame are independent pictures: draw them side by side.
  std::vector<std::future<RgbImage>> sheets;
  for (const SheetResource& res : kSheets)
    sheets.push_back(std::async(std::launch::async, [&res] {
      const std::unique_ptr<DiscStyle> style = res.make();
      return RenderSheet(*style);
    }));
  RgbImage stripH, stripV;
  // The borders are drawn on this thread while the sheets render.
  RenderBorders(stripH, stripV);
  for (size_t i = 0; i < sheets.size(); ++i) {
    const SheetResource& res = kSheets[i];
    // get() waits for sheet i and rethrows any exception from its rendering. Collecting in table
    // order keeps the files and manifest lines in kSheets order, whichever thread finishes first.
    const RgbImage sheet = sheets[i].get();
    std::string why;
    if (!VerifySheet(sheet, kFullCell, res.columns, why))
      throw std::runtime_error(std::string(res.name) + ": " + why);
    WritePicture(outDir, res.name, sheet, manifestLines);
  }
  WritePicture(outDir, "BORDR_H", stripH, manifestLines);
  WritePicture(outDir, "BORDR_V", stripV, manifestLines);
}

bool CheckBoardArt(const QString& outDir, QString& error) {
  for (const SheetResource& res : kSheets) {
    RgbImage sheet;
    if (!ReadPicture(outDir, res.name, kFullCell * res.columns, kFullCell * kSheetRows, sheet,
                     error))
      return false;
    std::string why;
    if (!VerifySheet(sheet, kFullCell, res.columns, why)) {
      error = QString("%1: %2").arg(res.name, QString::fromStdString(why));
      return false;
    }
  }
  RgbImage strip;
  // Both strips are read into one image, and for them only the byte count of the expected size is
  // checked.
  return ReadPicture(outDir, "BORDR_H", kStripHWidth, kStripHHeight, strip, error) &&
         ReadPicture(outDir, "BORDR_V", kStripVWidth, kStripVHeight, strip, error);
}

bool WriteBoardPreviews(const QString& outDir, const QString& dir) {
  QString error;
  RgbImage stripH, stripV;
  if (!ReadPicture(outDir, "BORDR_H", kStripHWidth, kStripHHeight, stripH, error) ||
      !ReadPicture(outDir, "BORDR_V", kStripVWidth, kStripVHeight, stripV, error))
    return false;
  // Once ok is false, the && short-circuits and no later PNG is written; a failed read still
  // returns false at once.
  bool ok = SavePng(stripH, dir + "/bordr_h.png") && SavePng(stripV, dir + "/bordr_v.png") &&
            SavePng(ComposeRing(kLargeBoard, stripH, stripV), dir + "/ring10.png");
  for (const SheetResource& res : kSheets) {
    RgbImage sheet;
    if (!ReadPicture(outDir, res.name, kFullCell * res.columns, kFullCell * kSheetRows, sheet,
                     error))
      return false;
    const QString base = dir + "/" + QString(res.name).toLower();
    ok = ok && SavePng(sheet, base + ".png") && SavePng(sheet, base + "_x3.png", 3);
    // An 8 x 8 board in its frame: rest frames in a small opening position.
    RgbImage ring = ComposeRing(kSmallBoard, stripH, stripV);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) {
        // sq is the square's chessboard parity and picks the first or second row of each pair;
        // every cell not listed below takes column 0 of row 4 or 5.
        const int sq = (x + y) % 2;
        int row = 4 + sq, col = 0;
        // Six cells take the sheet's last column instead, three from rows 6 and 7 and three from
        // rows 4 and 5, which makes the small opening position.
        if ((x == 3 && y == 3) || (x == 4 && y == 4) || (x == 2 && y == 3)) row = 6 + sq, col = res.columns - 1;
        if ((x == 3 && y == 4) || (x == 4 && y == 3) || (x == 5 && y == 5)) row = 4 + sq, col = res.columns - 1;
        // Cells start kBorder pixels in, inside the frame that ComposeRing drew.
        ring.paste(SheetFrame(sheet, kFullCell, row, col), kBorder + x * kFullCell,
                   kBorder + y * kFullCell);
      }
    ok = ok && SavePng(ring, base + "_board.png");
  }
  return ok;
}

}  // namespace artgen
