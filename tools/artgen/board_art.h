#pragma once
// The board's pictures as resources: the three disc frame sheets and the two
// border strip pictures, written as planar bytes and checked afterwards.

#include <QString>
#include <QStringList>

namespace artgen {

// Writes ANIM_B1..ANIM_B3, BORDR_H and BORDR_V into `outDir` and appends
// their manifest lines. Throws std::runtime_error when a file cannot be
// written or a sheet breaks its own rules.
void GenerateBoardArt(const QString& outDir, QStringList& manifestLines);

// Checks the written board pictures: sizes, and the sheet rules.
bool CheckBoardArt(const QString& outDir, QString& error);

// Writes PNG previews of the board pictures (and a composed board per size)
// into `dir`, reading them back from `outDir`.
bool WriteBoardPreviews(const QString& outDir, const QString& dir);

}  // namespace artgen
