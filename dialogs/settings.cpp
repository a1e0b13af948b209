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
// What the game adds to the file's keys.
const QString Extras = QStringLiteral("extras");
const QString Upnp = QStringLiteral("upnp");

// Text values are read into a buffer of 40 characters; the service name into 255.
constexpr int WordBuffer = 40;
constexpr int ServiceBuffer = 255;

constexpr int DefaultPort = 8173;

// The settings file as this run holds it, from LoadSettings to SaveSettings.
ProfileFile& Settings() {
  static ProfileFile file;
  return file;
}

QString ReadWord(const QString& key, const QString& defaultWord) {
  return Settings().GetString(Options, key, defaultWord, WordBuffer);
}

// A flag stored as "yes" / "no": only "yes", exactly, is true.
bool ReadFlag(const QString& key) { return ReadWord(key, QStringLiteral("yes")) == QLatin1String("yes"); }

void WriteText(const QString& section, const QString& key, const QString& value) {
  Settings().WriteString(section, key, value);
}

void WriteFlag(const QString& key, bool on, const QString& section = Options) {
  WriteText(section, key, on ? QStringLiteral("yes") : QStringLiteral("no"));
}

void WriteNumber(const QString& section, const QString& key, int value) {
  WriteText(section, key, QString::number(value));
}

// A flag of [extras]: the exact word of the other state switches it from
// its default; anything else keeps the default.
bool ReadExtraFlag(const QString& key, bool defaultOn) {
  const QString word = Settings().GetString(Extras, key, QString(), WordBuffer);
  return defaultOn ? word != QLatin1String("no") : word == QLatin1String("yes");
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
  Settings() = ProfileFile(file);
  const ProfileFile& ini = Settings();
  NetPort = ini.GetInt(Net, QStringLiteral("port"), DefaultPort);
  if (NetPort < 1 || NetPort > 65535) NetPort = DefaultPort;
  NetService = ini.GetString(Net, QStringLiteral("service"), QString(), ServiceBuffer);
  VersusComputer = ReadWord(QStringLiteral("gamet"), QStringLiteral("computer")) == QLatin1String("computer");
  SearchDepth = ini.GetInt(Options, QStringLiteral("level"), 1);
  if (SearchDepth < 1 || SearchDepth > 9) SearchDepth = 1;
  const bool playsLight = ReadWord(QStringLiteral("youpl"), QStringLiteral("white")) == QLatin1String("white");
  ComputerSide = playsLight ? Dark : Light;
  SoundOn = ReadFlag(QStringLiteral("sndef"));
  AnimationOn = ReadFlag(QStringLiteral("anief"));
  DiscStyle = StyleOfWord(ReadWord(QStringLiteral("tfigs"), StyleWords[0]));
  BoardSize = ini.GetInt(Options, QStringLiteral("brdim"), 8);
  if (BoardSize != 8 && BoardSize != 10) BoardSize = 8;
  UseTray = ReadFlag(QStringLiteral("usetr"));
  CallPlaysLight = ReadFlag(QStringLiteral("callw"));
  CallBoard8 = ReadFlag(QStringLiteral("call8"));
  RouterPortMapping = ReadExtraFlag(Upnp, false);
  LoadExtraSettings();
}

void WriteNetSettings() {
  WriteText(Net, QStringLiteral("service"), NetService);
  WriteNumber(Net, QStringLiteral("port"), NetPort);
  // Written only when it differs from the file, so a file without the key
  // keeps the keys it had as long as the option stays off.
  const QString written = Settings().GetString(Extras, Upnp, QStringLiteral("no"), WordBuffer);
  if (written != (RouterPortMapping ? QLatin1String("yes") : QLatin1String("no")))
    WriteFlag(Upnp, RouterPortMapping, Extras);
}

void WriteOptionSettings(const TSideDlg& dialog) {
  WriteText(Options, QStringLiteral("gamet"),
            dialog.RadioButton1->isChecked() ? QStringLiteral("computer") : QStringLiteral("human"));
  WriteNumber(Options, QStringLiteral("level"), dialog.TrackBar1->value());
  WriteText(Options, QStringLiteral("youpl"),
            dialog.RadioButton3->isChecked() ? QStringLiteral("white") : QStringLiteral("black"));
  WriteFlag(QStringLiteral("sndef"), dialog.CheckBox1->isChecked());
  WriteFlag(QStringLiteral("anief"), dialog.CheckBox2->isChecked());
  WriteFlag(QStringLiteral("usetr"), dialog.CheckBox3->isChecked());
  const int style = dialog.ComboBox1->currentIndex();
  if (style >= 0 && style < 3) WriteText(Options, QStringLiteral("tfigs"), StyleWords[style]);
  WriteNumber(Options, QStringLiteral("brdim"), dialog.RadioButton7->isChecked() ? 8 : 10);
}

void WriteCallSettings() {
  WriteFlag(QStringLiteral("call8"), CallBoard8);
  WriteFlag(QStringLiteral("callw"), CallPlaysLight);
}

bool SaveSettings() { return Settings().Save(); }

void LoadExtraSettings() {
  ShowLegalMoves = ReadExtraFlag(QStringLiteral("showlegal"), false);
  ShowLastMove = ReadExtraFlag(QStringLiteral("showlast"), false);
  KeepGame = ReadExtraFlag(QStringLiteral("resume"), true);
}

void WriteExtraSettings() {
  WriteFlag(QStringLiteral("showlegal"), ShowLegalMoves, Extras);
  WriteFlag(QStringLiteral("showlast"), ShowLastMove, Extras);
  WriteFlag(QStringLiteral("resume"), KeepGame, Extras);
}
