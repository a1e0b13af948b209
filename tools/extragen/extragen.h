#pragma once

#include <QString>
#include <QStringList>

// Writes the sounds, the intro's pictures, model and ramp, the rules text, the
// beta flag, the busy-panel bitmaps and the small menu/button/window pictures
// into outDir, and appends one "NAME KIND FILE" line per resource to
// manifestLines (FILE relative to outDir). Throws std::runtime_error on failure.
// Needs a QGuiApplication (fonts are drawn).
void GenerateExtras(const QString& outDir, QStringList& manifestLines);

// Verifies the files GenerateExtras wrote: sizes, formats and the constraints
// the program relies on. False with a description of the first mismatch.
bool CheckExtras(const QString& outDir, QString& error);
