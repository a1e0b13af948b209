// Runs the generator on its own: kantari-extragen-preview OUTDIR [PNGDIR]
// writes the resources into OUTDIR, checks them and, with PNGDIR, writes
// pictures to look at: contact sheets, the busy panels and intro frames.
#include "extragen.h"
#include "intro_mesh.h"
#include "intro_pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

// Reads the whole file, or returns an empty array when the file cannot be opened, so a missing
// resource shows up as empty data instead of an error.
QByteArray Load(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every PNG of the output at 1:1 and 4x on two backgrounds.
void ContactSheet(const QString& outDir, const QString& pngDir) {
  // Lays out eight cells per row, each 90 wide and 100 tall, with a 20-pixel margin. For example,
  // 17 files give (17 + 7) / 8 = 3 rows, so the sheet is 760 x 340.
  const QStringList files = QDir(outDir).entryList({"*.png"}, QDir::Files, QDir::Name);
  QImage sheet(40 + 90 * 8, 40 + 100 * ((files.size() + 7) / 8), QImage::Format_RGB32);
  sheet.fill(QColor(0xEF, 0xEF, 0xEF));
  QPainter p(&sheet);
  for (int i = 0; i < files.size(); ++i) {
    QImage img(QDir(outDir).filePath(files[i]));
    const int x = 20 + 90 * (i % 8), y = 20 + 100 * (i / 8);
    // Anything wider than 16 pixels (the 64 x 64 window icon) is drawn once at 1:1. A 16 x 16
    // picture is drawn on the light sheet, again 20 pixels to the right on a dark square to test
    // its edges against both backgrounds, and scaled to 64 x 64 below them.
    if (img.width() > 16) {
      p.drawImage(x, y, img);
    } else {
      p.drawImage(x, y, img);
      p.fillRect(x + 20, y, 16, 16, QColor(0x2B, 0x2B, 0x2B));
      p.drawImage(x + 20, y, img);
      p.drawImage(QRect(x, y + 20, 64, 64), img);
    }
    p.setFont(QFont("DejaVu Sans", 6));
    // The label sits under the 4x copy and drops the last four characters, which are the ".png"
    // extension.
    p.drawText(x, y + 94, files[i].chopped(4));
  }
  sheet.save(pngDir + "/small_pictures.png");
}

// The two busy panels as the game shows them.
void BusyPanels(const QString& outDir, const QString& pngDir) {
  // Each panel takes a 65-pixel band: 60 of panel and a 5-pixel gap. The right half repeats the
  // panel's top-left 125 x 30 quarter at double size.
  QImage out(250 * 2, 60 * 2 + 10, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  const char* icons[] = {"CONNECT_BMP.bmp", "PACK_BMP.bmp"};
  const char* texts[] = {"CONNECT_TXT.bmp", "PACK_TXT.bmp"};
  const int textX[] = {75, 65};
  for (int k = 0; k < 2; ++k) {
    QImage panel(250, 60, QImage::Format_RGB32);
    panel.fill(QColor(0xE4, 0xE1, 0xDA));
    QPainter q(&panel);
    for (int t = 0; t < 2; ++t) {
      QImage img(QDir(outDir).filePath(t ? texts[k] : icons[k]));
      img = img.convertToFormat(QImage::Format_ARGB32);
      // The bottom-left pixel's colour is taken as the key. Every pixel of that colour is set to
      // 0, fully transparent, so the panel colour shows through.
      const QRgb key = img.pixel(0, img.height() - 1);
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (img.pixel(x, y) == key) img.setPixel(x, y, 0);
      q.drawImage(t ? QPoint(textX[k], 20) : QPoint(12, 12), img);
    }
    q.end();
    p.drawImage(0, k * 65, panel);
    p.drawImage(QRect(250, k * 65, 250, 60), panel.copy(0, 0, 125, 30));
  }
  out.save(pngDir + "/busy_panels.png");
  // Each busy icon is stretched six times into a box of 34 x 34 or 44 x 34, so single pixels can
  // be inspected.
  QImage zoom(6 * 90, 6 * 36, QImage::Format_RGB32);
  zoom.fill(Qt::white);
  QPainter z(&zoom);
  z.drawImage(QRect(0, 0, 6 * 34, 6 * 34), QImage(QDir(outDir).filePath(icons[0])));
  z.drawImage(QRect(6 * 40, 0, 6 * 44, 6 * 34), QImage(QDir(outDir).filePath(icons[1])));
  zoom.save(pngDir + "/busy_icons.png");
}

// An intro frame composed the way the about box composes it.
QImage IntroFrame(const QString& outDir, int az, int angle, int zoom, int scroll) {
  const QByteArray texture = Load(outDir + "/INTRO_BACKFON.bgr");
  const QByteArray ramp = Load(outDir + "/INTRO_GRAD.bin");
  const QByteArray mesh = Load(outDir + "/INTRO_3DMESH.3d");
  QByteArray front = Load(outDir + "/INTRO_FRONTIM.raw");
  const QByteArray strip = Load(outDir + "/INTRO_FONTIM.raw");
  const int W = 380, H = 260;
  QImage frame(W, H, QImage::Format_RGB32);
  // The angle has 2048 steps per full turn, and zoom 256 is 1:1. Each frame pixel is rotated about
  // (189, 130), with the row flipped so that row 0 counts from the bottom. The result wraps with &
  // 255 to tile the 256-pixel texture, and the floor keeps negative coordinates wrapping evenly.
  // At angle 0 and zoom 256, bottom-left pixel (0, 259) gives dx = -189, and -189 & 255 = 67.
  const double a = angle * M_PI / 1024, z = zoom / 256.0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double dx = x - 189, dy = (H - 1 - y) - 130;
      const int u = int(std::floor(z * (dx * std::cos(a) + dy * std::cos(a + M_PI / 2)))) & 255;
      const int v = int(std::floor(z * (dx * std::sin(a) + dy * std::sin(a + M_PI / 2)))) & 255;
      // The texture is stored as blue, green, red triples, so the bytes are reversed into qRgb.
      const char* t = texture.constData() + (u * 256 + v) * 3;
      frame.setPixel(x, y, qRgb(uchar(t[2]), uchar(t[1]), uchar(t[0])));
    }
  // Model: nearest face wins, its ramp value is the opacity of the cream colour.
  QImage shade(W, H, QImage::Format_Grayscale8);
  // Zero in the shade image means no model, so those pixels keep the texture.
  shade.fill(0);
  std::vector<extragen::DrawnFace> faces;
  QString error;
  extragen::ProjectIntroMesh(mesh, az, faces, error);
  {
    QPainter p(&shade);
    p.setPen(Qt::NoPen);
    // Faces are filled in the order the projection returns them, and a later face covers an
    // earlier one. Each shade is the ramp value scaled by 0.9, which caps it at 230.
    for (const auto& f : faces) {
      const int s = int(std::lround(uchar(ramp[f.shade % 256]) * 0.9));
      p.setBrush(QColor(s, s, s));
      const QPoint pts[3] = {{f.column[0], f.line[0] - 1}, {f.column[1], f.line[1] - 1}, {f.column[2], f.line[2] - 1}};
      p.drawPolygon(pts, 3);
    }
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int s = shade.constScanLine(y)[x];
      if (!s) continue;
      const QRgb c = frame.pixel(x, y);
      // The shade weights the cream colour against the texture, in 256ths. With s = 230, a red of
      // 100 becomes 100*25/256 + 250*230/256 = 9 + 224 = 233.
      auto mix = [&](int v, int k) { return (v * (255 - s)) / 256 + (k * s) / 256; };
      frame.setPixel(x, y, qRgb(mix(qRed(c), 250), mix(qGreen(c), 238), mix(qBlue(c), 208)));
    }
  // Overlay: the foreground with the message drawn into rows 10..29.
  const QString order = extragen::GlyphOrder();
  const auto spans = extragen::FindGlyphs(strip, int(order.size()));
  const QString message = QString::fromUtf8("УВАЖАЕМЫЕ ПОЛЬЗОВАТЕЛИ !  Мы, авторы данной игровой программы, рады, что Вы решили сыграть партию-другую");
  // The message starts at x = W - scroll, just past the right edge when scroll is 0, and a larger
  // scroll moves it left. Off-frame columns are skipped, but x0 still advances past them.
  int x0 = W - scroll;
  for (QChar ch : message) {
    // Index 0 of the order is the leading space, which has no span, and indexOf gives -1 for
    // unknown characters. Both cases copy the strip's first 6 columns. Any other glyph uses span
    // pos - 1, with end counted inclusively.
    const int pos = int(order.indexOf(ch));
    int first = 0, width = 6;
    if (pos > 0) first = spans[pos - 1].first, width = spans[pos - 1].end - first + 1;
    for (int col = 0; col < width; ++col) {
      const int x = x0 + col;
      if (x < 0 || x >= W) continue;
      // The foreground and the strip are both stored bottom-up, so strip row k lands in foreground
      // row 10 + k.
      for (int k = 0; k < 20; ++k) front[(10 + k) * W + x] = strip[k * extragen::kFontStripWidth + first + col];
    }
    x0 += width;
  }
  // Scans the foreground from the top image row down, stopping before the last three stored rows.
  // The +1 maps 255 (transparent) to 0, which is skipped, and full ink 0 to 1.
  for (int i = W * H - 1; i >= 3 * W; --i) {
    const int av = (uchar(front[i]) + 1) & 255;
    if (!av) continue;
    const int r = i / W, x = i % W;
    const int y = H - 1 - r;
    // The drop shadow darkens the pixel two right and two down by (255 - av) / 4, which is 63
    // under full ink. That pixel is blended later in the scan, so ink drawn over it still covers
    // the shadow.
    if (y + 2 < H && x + 2 < W) {
      const QRgb c = frame.pixel(x + 2, y + 2);
      const int d = (255 - av) / 4;
      frame.setPixel(x + 2, y + 2, qRgb(std::max(0, qRed(c) - d), std::max(0, qGreen(c) - d), std::max(0, qBlue(c) - d)));
    }
    const QRgb c = frame.pixel(x, y);
    // Here av is the texture's weight. Full ink, av = 1, gives almost exactly (255, 250, 224).
    auto mix = [&](int v, int k) { return (v * av) / 256 + (k * (255 - av)) / 256; };
    frame.setPixel(x, y, qRgb(mix(qRed(c), 255), mix(qGreen(c), 250), mix(qBlue(c), 224)));
  }
  return frame;
}

void IntroFrames(const QString& outDir, const QString& pngDir) {
  QImage sheet(380 * 2, 260 * 3, QImage::Format_RGB32);
  QPainter p(&sheet);
  const int azs[] = {0, 150, 300, 512, 700, 1024};
  for (int i = 0; i < 6; ++i)
    p.drawImage(380 * (i % 2), 260 * (i / 2), IntroFrame(outDir, azs[i], 200 * i, 140 + 30 * i, 120 + 40 * i));
  sheet.save(pngDir + "/intro_frames.png");
  IntroFrame(outDir, 40, 300, 200, 200).save(pngDir + "/intro_one.png");
  // The font strip, top row first, in four bands, doubled.
  const QByteArray strip = Load(outDir + "/INTRO_FONTIM.raw");
  // The 2820 columns are split into four bands of 705. Each band takes 22 rows, 20 of strip and 2
  // of red gap, and everything is doubled. Row 19 - y flips the bottom-up strip to top-first.
  QImage fonts(705 * 2, 4 * 22 * 2, QImage::Format_RGB32);
  fonts.fill(Qt::red);
  for (int band = 0; band < 4; ++band)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 705; ++x) {
        const int v = uchar(strip[(19 - y) * extragen::kFontStripWidth + band * 705 + x]);
        for (int k = 0; k < 4; ++k) fonts.setPixel(2 * x + k % 2, 2 * (band * 22 + y) + k / 2, qRgb(v, v, v));
      }
  fonts.save(pngDir + "/font_strip.png");
  // The texture tiled 2 x 2 to show its seams.
  const QByteArray tex = Load(outDir + "/INTRO_BACKFON.bgr");
  // Two copies each way show whether the left edge meets the right and the top meets the bottom.
  QImage tiles(512, 512, QImage::Format_RGB32);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const char* t = tex.constData() + ((y % 256) * 256 + x % 256) * 3;
      tiles.setPixel(x, y, qRgb(uchar(t[2]), uchar(t[1]), uchar(t[0])));
    }
  tiles.save(pngDir + "/texture_tiled.png");
}

}  // namespace

int main(int argc, char** argv) {
  // Text drawing into a QImage needs a GUI application object for its fonts.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kantari-extragen-preview OUTDIR [PNGDIR]\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  try {
    QStringList manifest;
    // The manifest is not used further. Generation errors arrive as exceptions and end the run
    // with status 1.
    GenerateExtras(outDir, manifest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  extragen::MeshReport r;
  QString error;
  // The mesh report is informational only: if measuring fails, nothing is printed and the run
  // continues.
  if (extragen::MeasureIntroMesh(Load(outDir + "/INTRO_3DMESH.3d"), r, error))
    std::printf("mesh: %d groups %d vertices %d faces; columns %d..%d lines %d..%d; max shade %d; front %.3f\n",
                r.groups, r.vertices, r.faces, r.minColumn, r.maxColumn, r.minLine, r.maxLine, r.maxShade,
                r.frontFraction);
  if (!CheckExtras(outDir, error)) {
    std::fprintf(stderr, "check failed: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("check passed\n");
  // Pictures are written only when a second argument is given, and only after the check has
  // passed. mkpath creates the folder if needed.
  if (argc > 2) {
    const QString pngDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(pngDir);
    ContactSheet(outDir, pngDir);
    BusyPanels(outDir, pngDir);
    IntroFrames(outDir, pngDir);
  }
  return 0;
}
