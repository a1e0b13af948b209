// The profile functions, reading the settings and the writes at exit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>

#include <functional>

#include "app_state.h"
#include "board.h"
#include "profile.h"
#include "search.h"
#include "settings.h"
#include "settings_path.h"
#include "side_dlg.h"
#include "text_codec.h"

namespace {

// A folder of its own for each test, with the file "kantari.ini" in it.
class IniFile : public testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("kantari.ini"));

  void Put(const QByteArray& bytes) const {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Bytes() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// ---- Reading text values ----

struct TextCase {
  const char* name;
  QByteArray file;
  const char* section;
  const char* key;
  int buffer;
  QString expected;
};

class ProfileText : public IniFile, public testing::WithParamInterface<TextCase> {};

TEST_P(ProfileText, ReadsAsWindowsDoes) {
  const TextCase& c = GetParam();
  Put(c.file);
  EXPECT_EQ(GetPrivateProfileString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QStringLiteral("dflt  "), c.buffer, path),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileText,
    testing::Values(
        TextCase{"AnyLetterCase", "[NET]\nPort=x1\n", "net", "PORT", 40, "x1"},
        TextCase{"CyrillicNames", "[\xd1\xe5\xf2\xfc]\n\xc8\xec\xff=a\n", "сеть", "имя", 40, "a"},
        TextCase{"SpacesTrimmed", "[a]\n  k  =  v  w \t\n", "a", "k", 40, "v  w"},
        TextCase{"DoubleQuotes", "[a]\nk=\" q \"\n", "a", "k", 40, " q "},
        TextCase{"SingleQuotes", "[a]\nk='q'\n", "a", "k", 40, "q"},
        TextCase{"UnmatchedQuotes", "[a]\nk=\"q'\n", "a", "k", 40, "\"q'"},
        TextCase{"CutToBuffer", "[a]\nk=abcdef\n", "a", "k", 4, "abc"},
        TextCase{"QuotedCut", "[a]\nk=\"abcdef\"\n", "a", "k", 4, "abc"},
        TextCase{"EmptyValue", "[a]\nk=\n", "a", "k", 40, ""},
        TextCase{"CrLfLines", "[a]\r\nk=v\r\n", "a", "k", 40, "v"},
        TextCase{"FirstOfTwo", "[a]\nk=1\nk=2\n", "a", "k", 40, "1"},
        TextCase{"OtherSection", "[b]\nk=1\n[a]\nj=2\n", "a", "k", 40, "dflt"},
        TextCase{"BeforeAnySection", "k=1\n[a]\n", "a", "k", 40, "dflt"},
        TextCase{"NoEqualsSign", "[a]\nk\n", "a", "k", 40, "dflt"},
        TextCase{"CommentedOut", "[a]\n;k=1\n", "a", "k", 40, "dflt"},
        TextCase{"DefaultCut", "", "a", "k", 3, "df"},
        TextCase{"Utf8BytesAreWindows1251", "[a]\nk=Привет\n", "a", "k", 40,
                 "РџСЂРёРІРµС‚"},
        TextCase{"Cp1251Text", "[a]\nk=\xcf\xf0\xe8\xe2\xe5\xf2 \xa8\xb8\xb9\n", "a", "k", 40,
                 "Привет Ёё№"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST_F(IniFile, MissingFileGivesDefaults) {
  EXPECT_EQ(GetPrivateProfileString("a", "k", "dflt", 40, path), "dflt");
  EXPECT_EQ(GetPrivateProfileInt("a", "k", 77, path), 77);
}

// ---- Reading integers ----

struct IntCase {
  const char* line;  // the entry's line, or nullptr for no entry
  int expected;      // with default 77
};

class ProfileInt : public IniFile, public testing::WithParamInterface<IntCase> {};

TEST_P(ProfileInt, TakesTheLeadingNumber) {
  const IntCase& c = GetParam();
  Put(QByteArray("[a]\n") + (c.line ? c.line : "other=1") + "\n");
  EXPECT_EQ(GetPrivateProfileInt("a", "k", 77, path), c.expected) << (c.line ? c.line : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt,
                         testing::Values(IntCase{nullptr, 77}, IntCase{"k=", 77},
                                         IntCase{"k=42", 42}, IntCase{"k=-5", -5},
                                         IntCase{"k=+7", 7}, IntCase{"k=12abc", 12},
                                         IntCase{"k=abc", 0}, IntCase{"k=0x10", 0},
                                         IntCase{"k=- 5", 0}, IntCase{"k=4294967297", 1},
                                         IntCase{"k=\"8\"", 8}));

// ---- Writing ----

struct WriteCase {
  const char* name;
  bool exists;
  QByteArray before;
  const char* section;
  const char* key;
  const char* value;
  QByteArray after;
};

class ProfileWrite : public IniFile, public testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheEntry) {
  const WriteCase& c = GetParam();
  if (c.exists) Put(c.before);
  ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path));
  EXPECT_EQ(Bytes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"ReplacesInPlace", true,
                  "; head\n[Net]\n port = 1\n; note\nservice=x\n\n[options]\nlevel=3\n", "net",
                  "PORT", "2", "; head\n[Net]\nport=2\n; note\nservice=x\n\n[options]\nlevel=3\n"},
        WriteCase{"NewKeyAfterLastEntryCrLf", true,
                  "[net]\r\nport=1\r\n\r\n[options]\r\nlevel=3\r\n", "net", "service", "s",
                  "[net]\r\nport=1\r\nservice=s\r\n\r\n[options]\r\nlevel=3\r\n"},
        WriteCase{"NewSectionAtEnd", true, "[net]\nport=1", "options", "level", "4",
                  "[net]\nport=1\n[options]\nlevel=4\n"},
        WriteCase{"LastLineWithoutEnd", true, "[a]\nk=1", "a", "k", "22", "[a]\nk=22"},
        WriteCase{"MissingFile", false, "", "net", "port", "8173", "[net]\nport=8173\n"},
        WriteCase{"Cp1251Kept", true, "[a]\r\nn=\xcf\xf0\xe8\xe2\xe5\xf2\r\n", "a", "level",
                  "2", "[a]\r\nn=\xcf\xf0\xe8\xe2\xe5\xf2\r\nlevel=2\r\n"},
        WriteCase{"Cp1251WrittenToAUtf8File", true, "[a]\nk=1\nu=\xd0\x94\n", "a", "k", "Да",
                  "[a]\nk=\xc4\xe0\nu=\xd0\x94\n"},
        WriteCase{"OutsideCp1251AsQuestionMark", false, "", "a", "k", "漢Ё", "[a]\nk=?\xa8\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Whatever the other lines hold, a written value reads back as it was written.
TEST_F(IniFile, WrittenValuesReadBackAfterOtherLinesChange) {
  for (const QString& value : {QStringLiteral("Рџ"), QStringLiteral("Привет"), QStringLiteral("plain")}) {
    Put("[a]\r\ns=\xcf\r\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "k", value, path));
    ASSERT_TRUE(WritePrivateProfileString("a", "s", "x", path));
    EXPECT_EQ(GetPrivateProfileString("a", "k", "", 40, path), value);
    EXPECT_EQ(Bytes(), "[a]\r\ns=x\r\nk=" + ToWindows1251(value) + "\r\n");
  }
}

TEST_F(IniFile, WriteCreatesTheFolder) {
  const QString nested = dir.filePath(QStringLiteral("a/b/kantari.ini"));
  ASSERT_TRUE(WritePrivateProfileString("net", "port", "5", nested));
  EXPECT_EQ(GetPrivateProfileInt("net", "port", 0, nested), 5);
}

TEST_F(IniFile, WriteThatCannotSucceedReturnsFalse) {
  Put("not a folder");
  EXPECT_FALSE(WritePrivateProfileString("net", "port", "5", path + "/kantari.ini"));
}

TEST(SettingsPath, IsKantariIniInTheConfigFolder) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  EXPECT_EQ(SettingsFilePath(), dir.filePath(QStringLiteral("kantari.ini")));
  qputenv("XDG_CONFIG_HOME", saved);
}

// ---- LoadSettings ----

// Sets every settings global away from its default.
void ScrambleGlobals() {
  NetPort = -1;
  NetService = QStringLiteral("junk");
  VersusComputer = false;
  SearchDepth = 7;
  ComputerSide = Light;
  SoundOn = AnimationOn = UseTray = CallPlaysLight = CallBoard8 = false;
  DiscStyle = 2;
  BoardSize = 10;
}

TEST_F(IniFile, NoFileGivesTheDefaults) {
  ScrambleGlobals();
  LoadSettings(path);
  EXPECT_EQ(NetPort, 8173);
  EXPECT_TRUE(NetService.isEmpty());
  EXPECT_TRUE(VersusComputer);
  EXPECT_EQ(SearchDepth, 1);
  EXPECT_EQ(ComputerSide, Dark);
  EXPECT_TRUE(SoundOn && AnimationOn && UseTray && CallPlaysLight && CallBoard8);
  EXPECT_EQ(DiscStyle, 0);
  EXPECT_EQ(BoardSize, 8);
}

struct LoadCase {
  const char* line;  // in [options] unless it names "port"/"service"
  std::function<int()> read;
  int expected;
};

class LoadOdd : public IniFile, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadOdd, FallsBackOrMaps) {
  const LoadCase& c = GetParam();
  const QByteArray line(c.line);
  const bool net = line.startsWith("port") || line.startsWith("service");
  Put((net ? "[net]\n" : "[options]\n") + line + "\n");
  ScrambleGlobals();
  LoadSettings(path);
  EXPECT_EQ(c.read(), c.expected) << c.line;
}

const auto Style = [] { return int(DiscStyle); };
const auto Computer = [] { return int(ComputerSide); };
const auto Versus = [] { return int(VersusComputer); };
const auto Depth = [] { return int(SearchDepth); };
const auto Size = [] { return int(BoardSize); };

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOdd,
    testing::Values(
        LoadCase{"tfigs=classic", Style, 0}, LoadCase{"tfigs=fire", Style, 1},
        LoadCase{"tfigs=bugs", Style, 2}, LoadCase{"tfigs=Fire", Style, 0},
        LoadCase{"youpl=white", Computer, Dark}, LoadCase{"youpl=black", Computer, Light},
        LoadCase{"youpl=WHITE", Computer, Light}, LoadCase{"gamet=computer", Versus, 1},
        LoadCase{"gamet=Computer", Versus, 0}, LoadCase{"gamet=human", Versus, 0},
        LoadCase{"level=0", Depth, 1}, LoadCase{"level=10", Depth, 1},
        LoadCase{"level=9", Depth, 9}, LoadCase{"level=5x", Depth, 5},
        LoadCase{"level=-3", Depth, 1}, LoadCase{"brdim=9", Size, 8},
        LoadCase{"brdim=10", Size, 10}, LoadCase{"brdim=ten", Size, 8},
        LoadCase{"sndef=Yes", [] { return int(SoundOn); }, 0},
        LoadCase{"anief=no", [] { return int(AnimationOn); }, 0},
        LoadCase{"usetr=no", [] { return int(UseTray); }, 0},
        LoadCase{"callw=no", [] { return int(CallPlaysLight); }, 0},
        LoadCase{"call8=yes ", [] { return int(CallBoard8); }, 1},
        LoadCase{"port=65535", [] { return int(NetPort); }, 65535},
        LoadCase{"port=1", [] { return int(NetPort); }, 1},
        LoadCase{"port=65536", [] { return int(NetPort); }, 8173},
        LoadCase{"port=0", [] { return int(NetPort); }, 8173},
        LoadCase{"port=-80", [] { return int(NetPort); }, 8173},
        LoadCase{"port=none", [] { return int(NetPort); }, 8173}));

TEST_F(IniFile, ServiceNameIsCutTo254AndWrittenBackCut) {
  for (const int length : {254, 300}) {
    const QString service(length, u's');
    Put("[net]\nservice=" + service.toUtf8() + "\n");
    LoadSettings(path);
    WriteNetSettings(path);
    LoadSettings(path);
    EXPECT_EQ(NetService, service.left(254));
    EXPECT_EQ(GetPrivateProfileString("net", "service", "", 1000, path), service.left(254));
  }
}

// ---- The writes at exit ----

// The three exit writes in the order the windows make them.
void WriteAtExit(const TSideDlg& dialog, const QString& path) {
  WriteNetSettings(path);
  WriteOptionSettings(dialog, path);
  WriteCallSettings(path);
}

// The section headers and keys of the file, in the order they stand.
std::string KeysOf(const QByteArray& bytes) {
  std::string keys;
  for (const QByteArray& line : bytes.split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (!line.isEmpty()) keys += (eq < 0 ? line : line.left(eq)).toStdString() + ' ';
  }
  return keys;
}

TEST_F(IniFile, ExitWritesAllTwelveKeysInOrder) {
  LoadSettings(path);
  const TSideDlg dialog;
  WriteAtExit(dialog, path);
  EXPECT_EQ(KeysOf(Bytes()),
            "[net] service port [options] gamet level youpl sndef anief usetr tfigs brdim "
            "call8 callw ");
}

TEST_F(IniFile, ExitWritesReadBackAndKeepOtherLines) {
  Put("; my notes\r\n[options]\r\nextra=1\r\n[other]\r\nx=y\r\n");
  NetPort = 9000;
  NetService = QStringLiteral("kantari-svc");
  VersusComputer = false;
  SearchDepth = 6;
  ComputerSide = Light;
  SoundOn = false;
  AnimationOn = true;
  UseTray = false;
  DiscStyle = 2;
  BoardSize = 10;
  CallPlaysLight = false;
  CallBoard8 = true;
  const TSideDlg dialog;
  WriteAtExit(dialog, path);
  ScrambleGlobals();
  SoundOn = UseTray = true;
  CallPlaysLight = true;
  LoadSettings(path);
  EXPECT_EQ(NetPort, 9000);
  EXPECT_EQ(NetService, "kantari-svc");
  EXPECT_FALSE(VersusComputer);
  EXPECT_EQ(SearchDepth, 6);
  EXPECT_EQ(ComputerSide, Light);
  EXPECT_FALSE(SoundOn);
  EXPECT_TRUE(AnimationOn);
  EXPECT_FALSE(UseTray);
  EXPECT_EQ(DiscStyle, 2);
  EXPECT_EQ(BoardSize, 10);
  EXPECT_FALSE(CallPlaysLight);
  EXPECT_TRUE(CallBoard8);
  const QByteArray bytes = Bytes();
  EXPECT_TRUE(bytes.startsWith("; my notes\r\n[options]\r\nextra=1\r\n"));
  EXPECT_TRUE(bytes.contains("[other]\r\nx=y\r\n"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

TEST_F(IniFile, NeitherSizeButtonCheckedWritesTen) {
  BoardSize = 8;
  TSideDlg dialog;
  dialog.SetSizeButton8(false);  // a network game on 10x10 ended
  WriteOptionSettings(dialog, path);
  EXPECT_EQ(GetPrivateProfileInt("options", "brdim", 0, path), 10);
}

TEST_F(IniFile, NoDiscStyleSelectedWritesNoStyle) {
  UseTray = true;
  TSideDlg dialog;
  dialog.ComboBox1->setCurrentIndex(-1);
  WriteOptionSettings(dialog, path);
  EXPECT_EQ(GetPrivateProfileString("options", "tfigs", "none", 40, path), "none");
  EXPECT_EQ(GetPrivateProfileString("options", "usetr", "none", 40, path), "yes");
}

}  // namespace
