// The private-profile (INI) functions as Windows defines them: sections and
// lines key=value, names found whatever their letter case, values trimmed,
// writes that change one line and keep the rest of the file as it was.
// Files are Windows-1251 both ways, as the Windows copies write them; a
// character without a Windows-1251 byte is written as '?'.
#pragma once

#include <QByteArray>
#include <QString>

// The leading decimal number of the value as the text read returns it
// (optional sign, wrapping like a 32-bit integer); `defaultValue` when the
// key is absent or its value empty; 0 when the value does not start with a
// number.
int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                         const QString& file);

// The value of the key, cut to bufferSize - 1 characters, spaces around it
// trimmed and a pair of matching quotes around it removed; the default (its
// trailing spaces trimmed, equally cut) when the key or file is absent.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize,
                                const QString& file);

// Sets key=value in the section: the key's line is replaced in place, a new
// key goes after the section's last entry, a new section at the end of the
// file, a missing file (and its folder) is created. Every other line and the
// file's line ends and encoding stay as they were. False when it cannot write.
bool WritePrivateProfileString(const QString& section, const QString& key,
                               const QString& value, const QString& file);
