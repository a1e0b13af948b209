// Where the program keeps its settings file.
#pragma once

#include <QString>

// "kantari.ini" in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config): one fixed place shared by every run. The folder is created by
// the first write (WritePrivateProfileString).
QString SettingsFilePath();
