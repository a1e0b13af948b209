#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace extragen {

// The about box's turning model in the intro's mesh format.
QByteArray MakeIntroMesh();

// What the intro's loader and projection make of a mesh over a whole turn.
struct MeshReport {
  int groups = 0;
  int vertices = 0;
  int faces = 0;
  int minColumn = 0, maxColumn = 0;   // projected columns over all model angles
  int minLine = 0, maxLine = 0;       // projected lines over all model angles
  int maxShade = 0;                   // largest shade of a face turned to the eye
  double frontFraction = 0;           // share of drawn faces lying on their group's near side
};

// Parses a mesh file, normalises it as the intro does and turns it through
// every model angle; false with a reason when the file is malformed or a face
// is degenerate.
bool MeasureIntroMesh(const QByteArray& mesh, MeshReport& report, QString& error);

// One face turned to the eye at a given model angle, as the intro draws it:
// screen columns and lines of its corners, mean depth and shade.
struct DrawnFace {
  int column[3], line[3];
  float depth;
  int shade;
};

// The faces the intro draws for model angle `az` (0 .. 2047), far ones first.
bool ProjectIntroMesh(const QByteArray& mesh, int az, std::vector<DrawnFace>& faces, QString& error);

}  // namespace extragen
