#pragma once

#include <QByteArray>
#include <QString>

namespace extragen {

// The rules and user's guide as an RTF document in the Windows Cyrillic code page.
QByteArray MakeRulesText();

// Turns the guide's light markup into RTF: a line "#T text" is the centred
// title, "#H text" a section heading, "#S text" a subsection heading,
// "#C text" a centred closing line,
// "- text" a bulleted paragraph, any other non-empty line a paragraph;
// **words** are set in bold. Non-ASCII characters become \'xx escapes.
QByteArray MarkupToRtf(const QString& markup);

}  // namespace extragen
