// Writes the application icon for the desktop's icon theme:
//   kantari-icongen OUTDIR NAME SIZE...
// gives OUTDIR/SIZExSIZE/apps/NAME.png for every SIZE and
// OUTDIR/scalable/apps/NAME.svg, the layout of a hicolor theme folder.
#include "app_icon.h"
#include "file_writers.h"

#include <QBuffer>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <exception>

namespace {

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void Put(const QDir& theme, const QString& sizeDir, const QString& file, const QByteArray& data) {
  const QString dir = theme.filePath(sizeDir + "/apps");
  // mkpath also succeeds when the folder already exists, so running over an existing theme only
  // overwrites the files.
  if (!QDir().mkpath(dir)) throw std::runtime_error("cannot create " + dir.toStdString());
  extragen::WriteBytes(dir + '/' + file, data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kantari-icongen OUTDIR NAME SIZE...\n");
    return 2;
  }
  const QDir theme(QString::fromLocal8Bit(argv[1]));
  const QString name = QString::fromLocal8Bit(argv[2]);
  try {
    for (int i = 3; i < argc; ++i) {
      // atoi gives 0 for text that is not a number, so such an argument fails the range check;
      // "48" gives the folder 48x48.
      const int side = std::atoi(argv[i]);
      if (side < 1 || side > 1024) throw std::runtime_error(std::string("bad icon size ") + argv[i]);
      // Sizes are written in argument order. An error stops the loop, leaving the PNGs already
      // written in place and no SVG.
      Put(theme, QString("%1x%1").arg(side), name + ".png", PngBytes(extragen::MakeAppIcon(side)));
    }
    Put(theme, "scalable", name + ".svg", extragen::MakeAppIconSvg());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kantari-icongen: %s\n", e.what());
    // The exit code is 1 for a failed write or bad size, and 2 for too few arguments.
    return 1;
  }
  return 0;
}
