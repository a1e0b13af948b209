// The profile functions, reading the settings and the writes at exit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>
#include <tuple>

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
        TextCase{"Utf8MarkBeforeTheFirstSection", "\xEF\xBB\xBF[a]\r\nk=v\r\n", "a", "k", 40, "v"},
        TextCase{"NoBreakSpaceIsText", "[a]\nk=\xA0x\xA0\n", "a", "k", 40, "\u00A0x\u00A0"},
        TextCase{"TabsTrimmed", "[a]\n\tk\t=\tv\t\n", "a", "k", 40, "v"},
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
        WriteCase{"Utf8MarkKept", true, "\xEF\xBB\xBF[net]\r\nport=1\r\n", "net", "port", "2",
                  "\xEF\xBB\xBF[net]\r\nport=2\r\n"},
        WriteCase{"NewSectionAfterAMarkAlone", true, "\xEF\xBB\xBF", "net", "port", "2",
                  "\xEF\xBB\xBF[net]\nport=2\n"},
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
    WriteNetSettings();
    ASSERT_TRUE(SaveSettings());
    LoadSettings(path);
    EXPECT_EQ(NetService, service.left(254));
    EXPECT_EQ(GetPrivateProfileString("net", "service", "", 1000, path), service.left(254));
  }
}

// ---- The writes at exit ----

// The three exit writes in the order the windows make them, then the save.
void WriteAtExit(const TSideDlg& dialog) {
  WriteNetSettings();
  WriteOptionSettings(dialog);
  WriteCallSettings();
  ASSERT_TRUE(SaveSettings());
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
  WriteAtExit(dialog);
  EXPECT_EQ(KeysOf(Bytes()),
            "[net] service port [options] gamet level youpl sndef anief usetr tfigs brdim "
            "call8 callw ");
}

// The router's port mapping: off unless "yes"; written at the close only
// when it differs from the file, so a file without the key keeps its keys
// while the option stays off.
TEST_F(IniFile, RouterPortMappingIsReadAndWrittenOnlyWhenChanged) {
  const struct {
    QByteArray file;
    bool on;
  } reads[] = {{"", false}, {"[extras]\nupnp=yes\n", true}, {"[extras]\nupnp=Yes\n", false},
               {"[extras]\nupnp=no\n", false}};
  for (const auto& read : reads) {
    Put(read.file);
    RouterPortMapping = !read.on;
    LoadSettings(path);
    EXPECT_EQ(RouterPortMapping, read.on) << read.file.toStdString();
  }
  Put("[net]\nport=8173\n");
  LoadSettings(path);
  WriteNetSettings();
  ASSERT_TRUE(SaveSettings());
  EXPECT_FALSE(Bytes().contains("extras"));
  RouterPortMapping = true;
  WriteNetSettings();
  ASSERT_TRUE(SaveSettings());
  LoadSettings(path);
  EXPECT_TRUE(RouterPortMapping);
  EXPECT_TRUE(Bytes().contains("[extras]\r\nupnp=yes") || Bytes().contains("[extras]\nupnp=yes"));
  RouterPortMapping = false;
  WriteNetSettings();
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(Bytes().contains("upnp=no"));
}

TEST_F(IniFile, ExitWritesReadBackAndKeepOtherLines) {
  Put("; my notes\r\n[options]\r\nextra=1\r\n[other]\r\nx=y\r\n");
  LoadSettings(path);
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
  WriteAtExit(dialog);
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
  LoadSettings(path);
  BoardSize = 8;
  TSideDlg dialog;
  dialog.SetSizeButton8(false);  // a network game on 10x10 ended
  WriteOptionSettings(dialog);
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(GetPrivateProfileInt("options", "brdim", 0, path), 10);
}

TEST_F(IniFile, NoDiscStyleSelectedWritesNoStyle) {
  LoadSettings(path);
  UseTray = true;
  TSideDlg dialog;
  dialog.ComboBox1->setCurrentIndex(-1);
  WriteOptionSettings(dialog);
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(GetPrivateProfileString("options", "tfigs", "none", 40, path), "none");
  EXPECT_EQ(GetPrivateProfileString("options", "usetr", "none", 40, path), "yes");
}

// ---- Files as users and other programs leave them ----

// The writes at exit change nothing in a file that already holds their
// values: a byte-order mark, values ending in a no-break space (Windows-1251
// 0xA0, or the second byte of UTF-8 "Р") and CRLF lines come back byte for byte.
TEST_F(IniFile, MarkAndNoBreakSpacesSurviveARun) {
  for (const QByteArray& service : {QByteArray("svc\xA0"), QByteArray("\xD0\xA0"), QByteArray("x\xA0\xA0")}) {
    const QByteArray before = "\xEF\xBB\xBF[net]\r\nport=9000\r\nservice=" + service + "\r\n";
    Put(before);
    LoadSettings(path);
    EXPECT_EQ(NetPort, 9000);
    EXPECT_EQ(ToWindows1251(NetService), service);
    WriteNetSettings();
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(Bytes(), before);
  }
}

// A FIFO named kantari.ini: an open for reading would wait for a writer for
// ever. It reads as no file, is not written, and stays what it is.
TEST_F(IniFile, AFifoInItsPlaceIsNotWaitedFor) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  auto run = std::async(std::launch::async, [this] {
    ScrambleGlobals();
    LoadSettings(path);
    WriteNetSettings();
    return SaveSettings();
  });
  if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Lets a reader stuck in open() go, so that the test can end.
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    run.wait();
    FAIL() << "the settings waited on the FIFO";
  }
  EXPECT_FALSE(run.get());
  EXPECT_EQ(NetPort, 8173);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Watches a folder for opens of files, files closed after writing and files
// renamed into it (inotify), so that a test counts the reads and writes of
// a file without timing them.
class FolderWatch {
 public:
  explicit FolderWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  // Counts the events of the given kind on the named file since the last call.
  void Collect() {
    alignas(inotify_event) char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        const QString name = e->len ? QFile::decodeName(e->name) : QString();
        if (e->mask & IN_OPEN) ++opens[name];
        if (e->mask & IN_CLOSE_WRITE) ++written[name];
        if (e->mask & IN_MOVED_TO) ++renamedTo[name];
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  }
  std::map<QString, int> opens, written, renamedTo;

 private:
  int fd_;
};

// The sum of the counts of names other than the lock file.
int CountWithoutLock(const std::map<QString, int>& counts) {
  int total = 0;
  for (const auto& [name, count] : counts)
    if (name != "kantari.ini.lock") total += count;
  return total;
}

// A 10 MB file is read once when the game starts and written once when it
// ends (one file written and renamed over it), however many keys change.
TEST_F(IniFile, ALargeFileIsReadOnceAndWrittenOnce) {
  QByteArray big = "; header\r\n[options]\r\nlevel=4\r\n[notes]\r\n";
  for (int i = 0; big.size() < 10 * 1024 * 1024; ++i)
    big += "note" + QByteArray::number(i) + "=some text of the user's own, kept as it is\r\n";
  big += "[net]\r\nport=9000\r\n";
  Put(big);
  FolderWatch watch(dir.path());
  ASSERT_TRUE(watch.Ok());
  LoadSettings(path);
  EXPECT_EQ(SearchDepth, 4);
  EXPECT_EQ(NetPort, 9000);
  NetPort = 9001;
  TSideDlg dialog;
  WriteAtExit(dialog);
  watch.Collect();
  EXPECT_EQ(watch.opens["kantari.ini"], 1);
  EXPECT_EQ(watch.renamedTo["kantari.ini"], 1);
  EXPECT_EQ(CountWithoutLock(watch.written), 1);
  EXPECT_EQ(CountWithoutLock(watch.renamedTo), 1);
  const QByteArray after = Bytes();
  EXPECT_TRUE(after.startsWith("; header\r\n[options]\r\nlevel=4\r\ngamet=computer\r\n"));
  EXPECT_TRUE(after.endsWith("[net]\r\nport=9001\r\nservice=\r\n"));
  EXPECT_EQ(after.size(), big.size() + qsizetype(std::string_view(
      "gamet=computer\r\nyoupl=white\r\nsndef=yes\r\nanief=yes\r\nusetr=yes\r\ntfigs=classic\r\n"
      "brdim=8\r\ncall8=yes\r\ncallw=yes\r\nservice=\r\n").size()));
}

// ---- A full disk ----

// A file system of the test's own, small and filled to the last byte (a
// size-limited tmpfs; mounting one needs root).
class FullDisk : public IniFile {
 protected:
  void SetUp() override {
    if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=256k,mode=0700") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): needs root";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
  }
  // Fills the file system until a write fails for want of space.
  void Fill() {
    QFile filler(dir.filePath("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
  }
  QStringList Names() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

 private:
  bool mounted_ = false;
};

// The writes at exit fail for want of space: the file stays byte for byte as
// it was, no temporary file is left, and with space again the same writes go through.
TEST_F(FullDisk, LeavesTheSettingsFileAsItWas) {
  const QByteArray before = "; my notes\r\n[net]\r\nport=9000\r\n[options]\r\nlevel=5\r\nmine=1\r\n";
  Put(before);
  LoadSettings(path);
  NetPort = 9001;
  SearchDepth = 7;
  TSideDlg dialog;
  Fill();
  WriteNetSettings();
  WriteOptionSettings(dialog);
  WriteCallSettings();
  EXPECT_FALSE(SaveSettings());
  EXPECT_FALSE(WritePrivateProfileString("net", "port", "1", path));
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(Names().join(' '), "filler kantari.ini kantari.ini.lock");

  ASSERT_TRUE(QFile::remove(dir.filePath("filler")));
  ASSERT_TRUE(SaveSettings());
  LoadSettings(path);
  EXPECT_EQ(NetPort, 9001);
  EXPECT_EQ(SearchDepth, 7);
  EXPECT_TRUE(Bytes().startsWith("; my notes\r\n[net]\r\nport=9001\r\n"));
}

// ---- Two copies saving at the same moment ----

// One copy's side of the test below, run as a process of its own: it reads
// the file, writes a key both copies write and a key of its own, waits for
// the signal and saves. Skipped when not run by that test.
TEST(SettingsCopy, SavesItsKeys) {
  const QString path = qEnvironmentVariable("KANTARI_COPY_INI");
  if (path.isEmpty()) GTEST_SKIP() << "a helper of TwoCopies.SavingTogetherBothKeepTheirKeys";
  const QString name = qEnvironmentVariable("KANTARI_COPY_NAME");
  ProfileFile ini(path);
  ini.WriteString("options", "level", name);
  ini.WriteString(name, "mine", name);
  QFile(path + "." + name + ".ready").open(QIODevice::WriteOnly);
  while (!QFile::exists(path + ".go")) std::this_thread::yield();
  EXPECT_TRUE(ini.Save());
}

TEST(TwoCopies, SavingTogetherBothKeepTheirKeys) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kantari.ini");
  const QByteArray before = "; mine\r\n[options]\r\nlevel=1\r\n";
  for (int round = 0; round < 10; ++round) {
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(before);
    ini.close();
    QFile::remove(path + ".go");
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const char* name : {"one", "two"}) {
      QFile::remove(path + "." + name + ".ready");
      auto copy = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("KANTARI_COPY_INI", path);
      env.insert("KANTARI_COPY_NAME", name);
      copy->setProcessEnvironment(env);
      copy->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsCopy.SavesItsKeys"});
      copies.push_back(std::move(copy));
    }
    QElapsedTimer clock;
    clock.start();
    while (!(QFile::exists(path + ".one.ready") && QFile::exists(path + ".two.ready")) && clock.elapsed() < 30000)
      QThread::msleep(1);
    QFile(path + ".go").open(QIODevice::WriteOnly);
    for (auto& copy : copies) {
      ASSERT_TRUE(copy->waitForFinished(30000));
      EXPECT_EQ(copy->exitCode(), 0) << copy->readAll().toStdString();
    }
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray after = ini.readAll();
    ini.close();
    // Either copy's level, each copy's own section, the user's lines kept.
    const bool oneLast = after.contains("level=one");
    EXPECT_TRUE(oneLast || after.contains("level=two")) << after.toStdString();
    EXPECT_EQ(after, QByteArray("; mine\r\n[options]\r\nlevel=") + (oneLast ? "one" : "two") +
                         "\r\n[" + (oneLast ? "two" : "one") + "]\r\nmine=" + (oneLast ? "two" : "one") +
                         "\r\n[" + (oneLast ? "one" : "two") + "]\r\nmine=" + (oneLast ? "one" : "two") + "\r\n")
        << "round " << round;
  }
}

// [extras]: the marks default off and the kept game on; only the other
// state's exact word changes a default; what is written reads back and
// leaves the spec's sections as they were.
struct ExtrasCase {
  const char* file;
  bool legal, last, resume;
};

class Extras : public IniFile, public testing::WithParamInterface<ExtrasCase> {};

TEST_P(Extras, ReadWithTheirDefaultsAndWriteBack) {
  const ExtrasCase& c = GetParam();
  const QByteArray options("[options]\r\nlevel=3\r\n");
  Put(options + c.file);
  ShowLegalMoves = !c.legal;
  ShowLastMove = !c.last;
  KeepGame = !c.resume;
  LoadSettings(path);
  EXPECT_EQ(ShowLegalMoves, c.legal) << c.file;
  EXPECT_EQ(ShowLastMove, c.last) << c.file;
  EXPECT_EQ(KeepGame, c.resume) << c.file;
  WriteExtraSettings();
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(Bytes().startsWith(options));
  ShowLegalMoves = !c.legal;
  ShowLastMove = !c.last;
  KeepGame = !c.resume;
  LoadSettings(path);
  EXPECT_EQ(std::tuple(ShowLegalMoves, ShowLastMove, KeepGame), std::tuple(c.legal, c.last, c.resume));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Extras,
    testing::Values(ExtrasCase{"", false, false, true},
                    ExtrasCase{"[extras]\r\nshowlegal=yes\r\nshowlast=yes\r\nresume=no\r\n", true, true, false},
                    ExtrasCase{"[extras]\r\nshowlegal=Yes\r\nshowlast=1\r\nresume=off\r\n", false, false, true},
                    // The keys belong to [extras]: in [options] they change nothing.
                    ExtrasCase{"showlegal=yes\r\nresume=no\r\n", false, false, true}));

}  // namespace
