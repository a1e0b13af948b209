// The settings file: read once at start-up, written back at the end of the run
// in three steps (network keys, option keys, call-dialog keys), in that order.
#pragma once

#include <QString>

class TSideDlg;

// Reads the twelve keys and sets the settings globals; a missing file, key or
// unusable value gives the default. The first form uses SettingsFilePath().
void LoadSettings();
void LoadSettings(const QString& file);

// "net": "service", then "port" (the main window's close).
void WriteNetSettings();
void WriteNetSettings(const QString& file);

// The eight option keys from the options dialog's controls, in the order
// "gamet", "level", "youpl", "sndef", "anief", "usetr", "tfigs", "brdim".
void WriteOptionSettings(const TSideDlg& dialog, const QString& file);

// "options": "call8", then "callw" (the main window's destruction).
void WriteCallSettings();
void WriteCallSettings(const QString& file);

// "extras": "showlegal", "showlast", "resume" as "yes" / "no" (ShowLegalMoves,
// ShowLastMove, KeepGame). Read with the rest at start-up; written by the
// main window's destruction after the call-dialog keys.
void LoadExtraSettings(const QString& file);
void WriteExtraSettings();
void WriteExtraSettings(const QString& file);
