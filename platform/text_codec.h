// Windows-1251, the code page of the settings file written by the Windows
// version and of every text that travels between two copies of the game.
#pragma once

#include <QByteArray>
#include <QString>

// Each character as its Windows-1251 byte; '?' for a character it has none for.
QByteArray ToWindows1251(const QString& text);
// Each byte as its Windows-1251 character (every byte has one).
QString FromWindows1251(const QByteArray& bytes);
// Whether every character of the text has a Windows-1251 byte.
bool FitsWindows1251(const QString& text);
