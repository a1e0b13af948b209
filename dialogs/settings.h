// The settings file: read once at start-up into memory, written back at the
// end of the run in three steps (network keys, option keys, call-dialog
// keys), in that order, and then put on disk in one piece by SaveSettings.
#pragma once

#include <QString>

class TSideDlg;

// Reads the file and the twelve keys and sets the settings globals; a missing
// file, key or unusable value gives the default. The first form uses
// SettingsFilePath(). The file read is the one SaveSettings writes.
void LoadSettings();
void LoadSettings(const QString& file);

// "net": "service", then "port" (the main window's close); then "extras"/"upnp"
// when the option differs from the file.
void WriteNetSettings();

// The eight option keys from the options dialog's controls, in the order
// "gamet", "level", "youpl", "sndef", "anief", "usetr", "tfigs", "brdim".
void WriteOptionSettings(const TSideDlg& dialog);

// "options": "call8", then "callw" (the main window's destruction).
void WriteCallSettings();

// Puts the keys written since LoadSettings into the file as one update
// (ProfileFile::Save): another copy saving at the same moment keeps its own
// keys, and a write that fails (a full disk) leaves the file as it was.
// Failures are not reported; false says there was one.
bool SaveSettings();

// "extras": "showlegal", "showlast", "resume" as "yes" / "no" (ShowLegalMoves,
// ShowLastMove, KeepGame). Read with the rest at start-up (LoadExtraSettings
// reads them again from the file as this run holds it); written by the main
// window's destruction after the call-dialog keys.
void LoadExtraSettings();
void WriteExtraSettings();
