#include "settings.h"

#include "app_state.h"
#include "board.h"
#include "profile.h"
#include "search.h"
#include "settings_path.h"
#include "side_dlg.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QCheckBox>

namespace {

const QString Net = QStringLiteral("net");
const QString Options = QStringLiteral("options");
const QString Extras = QStringLiteral("extras");

// Text values are read into a buffer of 40 characters; the service name into 255.
constexpr int WordBuffer = 40;
constexpr int ServiceBuffer = 255;

constexpr int DefaultPort = 8173;

QString ReadWord(const QString& key, const QString& defaultWord, const QString& file,
                 const QString& section = Options) {
  return GetPrivateProfileString(section, key, defaultWord, WordBuffer, file);
}

// A flag stored as "yes" / "no": only "yes", exactly, is true.
bool ReadFlag(const QString& key, const QString& file) {
  return ReadWord(key, QStringLiteral("yes"), file) == QLatin1String("yes");
}

// A flag of [extras]: the exact word of the other state switches it from
// its default; anything else keeps the default.
bool ReadExtraFlag(const QString& key, bool defaultOn, const QString& file) {
  const QString word = ReadWord(key, QString(), file, Extras);
  return defaultOn ? word != QLatin1String("no") : word == QLatin1String("yes");
}

void WriteFlag(const QString& key, bool on, const QString& file, const QString& section = Options) {
  WritePrivateProfileString(section, key, on ? QStringLiteral("yes") : QStringLiteral("no"), file);
}

void WriteNumber(const QString& section, const QString& key, int value, const QString& file) {
  WritePrivateProfileString(section, key, QString::number(value), file);
}

// The disc style's word: "classic" is style 0 (the flaming discs), "fire"
// style 1 (the classic discs), "bugs" style 2.
const QString StyleWords[3] = {QStringLiteral("classic"), QStringLiteral("fire"),
                               QStringLiteral("bugs")};

std::int32_t StyleOfWord(const QString& word) {
  for (int style = 0; style < 3; ++style)
    if (word == StyleWords[style]) return style;
  return 0;
}

}  // namespace

void LoadSettings() { LoadSettings(SettingsFilePath()); }

void LoadSettings(const QString& file) {
  NetPort = GetPrivateProfileInt(Net, QStringLiteral("port"), DefaultPort, file);
  if (NetPort < 1 || NetPort > 65535) NetPort = DefaultPort;
  NetService = GetPrivateProfileString(Net, QStringLiteral("service"), QString(), ServiceBuffer, file);
  VersusComputer = ReadWord(QStringLiteral("gamet"), QStringLiteral("computer"), file) ==
                   QLatin1String("computer");
  SearchDepth = GetPrivateProfileInt(Options, QStringLiteral("level"), 1, file);
  if (SearchDepth < 1 || SearchDepth > 9) SearchDepth = 1;
  const bool playsLight =
      ReadWord(QStringLiteral("youpl"), QStringLiteral("white"), file) == QLatin1String("white");
  ComputerSide = playsLight ? Dark : Light;
  SoundOn = ReadFlag(QStringLiteral("sndef"), file);
  AnimationOn = ReadFlag(QStringLiteral("anief"), file);
  DiscStyle = StyleOfWord(ReadWord(QStringLiteral("tfigs"), StyleWords[0], file));
  BoardSize = GetPrivateProfileInt(Options, QStringLiteral("brdim"), 8, file);
  if (BoardSize != 8 && BoardSize != 10) BoardSize = 8;
  UseTray = ReadFlag(QStringLiteral("usetr"), file);
  CallPlaysLight = ReadFlag(QStringLiteral("callw"), file);
  CallBoard8 = ReadFlag(QStringLiteral("call8"), file);
  LoadExtraSettings(file);
}

void WriteNetSettings() { WriteNetSettings(SettingsFilePath()); }

void WriteNetSettings(const QString& file) {
  WritePrivateProfileString(Net, QStringLiteral("service"), NetService, file);
  WriteNumber(Net, QStringLiteral("port"), NetPort, file);
}

void WriteOptionSettings(const TSideDlg& dialog, const QString& file) {
  WritePrivateProfileString(Options, QStringLiteral("gamet"),
                            dialog.RadioButton1->isChecked() ? QStringLiteral("computer")
                                                              : QStringLiteral("human"),
                            file);
  WriteNumber(Options, QStringLiteral("level"), dialog.TrackBar1->value(), file);
  WritePrivateProfileString(Options, QStringLiteral("youpl"),
                            dialog.RadioButton3->isChecked() ? QStringLiteral("white")
                                                              : QStringLiteral("black"),
                            file);
  WriteFlag(QStringLiteral("sndef"), dialog.CheckBox1->isChecked(), file);
  WriteFlag(QStringLiteral("anief"), dialog.CheckBox2->isChecked(), file);
  WriteFlag(QStringLiteral("usetr"), dialog.CheckBox3->isChecked(), file);
  const int style = dialog.ComboBox1->currentIndex();
  if (style >= 0 && style < 3)
    WritePrivateProfileString(Options, QStringLiteral("tfigs"), StyleWords[style], file);
  WriteNumber(Options, QStringLiteral("brdim"), dialog.RadioButton7->isChecked() ? 8 : 10, file);
}

void WriteCallSettings() { WriteCallSettings(SettingsFilePath()); }

void WriteCallSettings(const QString& file) {
  WriteFlag(QStringLiteral("call8"), CallBoard8, file);
  WriteFlag(QStringLiteral("callw"), CallPlaysLight, file);
}

void LoadExtraSettings(const QString& file) {
  ShowLegalMoves = ReadExtraFlag(QStringLiteral("showlegal"), false, file);
  ShowLastMove = ReadExtraFlag(QStringLiteral("showlast"), false, file);
  KeepGame = ReadExtraFlag(QStringLiteral("resume"), true, file);
}

void WriteExtraSettings() { WriteExtraSettings(SettingsFilePath()); }

void WriteExtraSettings(const QString& file) {
  WriteFlag(QStringLiteral("showlegal"), ShowLegalMoves, file, Extras);
  WriteFlag(QStringLiteral("showlast"), ShowLastMove, file, Extras);
  WriteFlag(QStringLiteral("resume"), KeepGame, file, Extras);
}
