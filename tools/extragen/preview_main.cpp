// Runs the generator on its own: kantari-extragen-preview OUTDIR [--check]
#include "extragen.h"
#include "intro_mesh.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kantari-extragen-preview OUTDIR [--check]\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  try {
    QStringList manifest;
    if (argc < 3) GenerateExtras(outDir, manifest);
    for (const QString& line : manifest) std::printf("%s\n", qPrintable(line));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  QFile mesh(outDir + "/INTRO_3DMESH.3d");
  if (mesh.open(QIODevice::ReadOnly)) {
    extragen::MeshReport r;
    QString error;
    if (extragen::MeasureIntroMesh(mesh.readAll(), r, error))
      std::printf("mesh: %d groups %d vertices %d faces; columns %d..%d lines %d..%d; max shade %d; front %.3f\n",
                  r.groups, r.vertices, r.faces, r.minColumn, r.maxColumn, r.minLine, r.maxLine, r.maxShade,
                  r.frontFraction);
  }
  QString error;
  if (!CheckExtras(outDir, error)) {
    std::fprintf(stderr, "check failed: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("check passed\n");
  return 0;
}
