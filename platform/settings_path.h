// Where the program keeps its settings file.
#pragma once

#include <QString>

// "kantari.ini" in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config): one fixed place shared by every run. The folder is created by
// the first write (WritePrivateProfileString).
QString SettingsFilePath();

// "kantari-kept.smr" beside the settings file: the unfinished game kept
// from the last run to be offered at the next start.
QString KeptGameFilePath();
