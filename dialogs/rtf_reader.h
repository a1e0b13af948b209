// Reads the rich text of the rules into a text document: paragraphs with
// alignment, spacing and indents, bold, italic and font sizes, text in the
// Windows Cyrillic code page. Other control words are passed over.
#pragma once

#include <QByteArray>

class QTextDocument;

void ReadRtf(const QByteArray& rtf, QTextDocument* document);
