#include "profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "file_replace.h"
#include "text_codec.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <thread>

namespace {

// What the profile functions trim around names and values: spaces and tabs
// (a carriage return left before a line end counts with the line end). A
// no-break space (0xA0 in Windows-1251) is part of the text.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// Where the lines start: after a UTF-8 byte-order mark, if there is one.
qsizetype BodyStart(const QByteArray& text) { return text.startsWith(Utf8Mark) ? 3 : 0; }

// One line of the file: [start, end) its text without the line end, `next`
// where the following line starts; [first, last) its text without the blanks
// around it.
struct Line {
  qsizetype start = 0, end = 0, next = 0;
  qsizetype first = 0, last = 0;
};

Line LineAt(const QByteArray& text, qsizetype start) {
  Line line;
  line.start = start;
  const qsizetype nl = text.indexOf('\n', start);
  if (nl < 0) {
    line.end = line.next = text.size();
  } else {
    line.end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
    line.next = nl + 1;
  }
  const char* p = text.constData();
  line.first = start;
  line.last = line.end;
  while (line.first < line.last && IsBlank(p[line.first])) ++line.first;
  while (line.last > line.first && IsBlank(p[line.last - 1])) --line.last;
  return line;
}

// Whether the name in bytes [p, p + n) is `wanted`, whatever the letter case.
bool SameName(const char* p, qsizetype n, const QString& wanted) {
  if (n != wanted.size()) return false;
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const char16_t w = wanted[i].unicode();
    if (c >= 0x80 || w >= 0x80)
      return FromWindows1251(QByteArray(p, n)).compare(wanted, Qt::CaseInsensitive) == 0;
    const auto lower = [](unsigned v) { return v >= 'A' && v <= 'Z' ? v + 32 : v; };
    if (lower(c) != lower(w)) return false;
  }
  return true;
}

// Where a key is in the file.
struct Location {
  bool hasSection = false;
  Line lastEntry;          // the section's last non-blank line (its header at least)
  bool hasKey = false;
  Line keyLine;            // the key's first line in the section
  qsizetype nameEnd = 0;   // the end of the key's name on that line
  qsizetype equals = -1;   // its '=', -1 when the line has none
};

// Where the next section header starts, at `from` or after: the start of a
// line whose first byte other than a blank is '['. -1 when there is none.
// Lines between sections are passed over without being taken apart, so that
// finding a section in a large file costs one pass of memchr.
qsizetype NextHeader(const QByteArray& text, qsizetype from) {
  const char* p = text.constData();
  const qsizetype body = BodyStart(text);
  for (qsizetype at = from; at < text.size();) {
    const void* hit = std::memchr(p + at, '[', std::size_t(text.size() - at));
    if (hit == nullptr) return -1;
    const qsizetype bracket = static_cast<const char*>(hit) - p;
    qsizetype start = bracket;
    while (start > body && IsBlank(p[start - 1])) --start;
    if (start == body || p[start - 1] == '\n') return start;
    at = bracket + 1;
  }
  return -1;
}

// Whether the header line names `section`.
bool IsHeaderOf(const QByteArray& text, const Line& line, const QString& section) {
  const char* p = text.constData();
  const qsizetype close = QByteArrayView(p + line.first + 1, line.last - line.first - 1).indexOf(']');
  qsizetype a = line.first + 1, b = close < 0 ? line.last : a + close;
  while (a < b && IsBlank(p[a])) ++a;
  while (b > a && IsBlank(p[b - 1])) --b;
  return SameName(p + a, b - a, section);
}

// Finds the first section of that name and the first entry of the key in it.
Location Locate(const QByteArray& text, const QString& section, const QString& key) {
  Location loc;
  qsizetype at = BodyStart(text);
  while (!loc.hasSection) {
    const qsizetype header = NextHeader(text, at);
    if (header < 0) return loc;
    const Line line = LineAt(text, header);
    at = line.next;
    if (IsHeaderOf(text, line, section)) {
      loc.hasSection = true;
      loc.lastEntry = line;
    }
  }
  const char* p = text.constData();
  while (at < text.size()) {
    const Line line = LineAt(text, at);
    at = line.next;
    if (line.first == line.last) continue;
    if (p[line.first] == '[') break;
    loc.lastEntry = line;
    if (loc.hasKey) continue;
    const qsizetype eq = QByteArrayView(p + line.first, line.last - line.first).indexOf('=');
    qsizetype nameEnd = eq < 0 ? line.last : line.first + eq;
    while (nameEnd > line.first && IsBlank(p[nameEnd - 1])) --nameEnd;
    if (SameName(p + line.first, nameEnd - line.first, key)) {
      loc.hasKey = true;
      loc.keyLine = line;
      loc.nameEnd = nameEnd;
      loc.equals = eq < 0 ? -1 : line.first + eq;
    }
  }
  return loc;
}

// The value of the key as it stands in the file, or no value when the
// section or key is absent or the key's line has no '='.
std::pair<bool, QString> FindValue(const QByteArray& text, const QString& section, const QString& key) {
  const Location loc = Locate(text, section, key);
  if (!loc.hasKey || loc.equals < 0) return {false, {}};
  qsizetype a = loc.equals + 1;
  while (a < loc.keyLine.last && IsBlank(text[a])) ++a;
  return {true, FromWindows1251(text.mid(a, loc.keyLine.last - a))};
}

// Cuts a value to bufferSize - 1 characters, without the quotes around it.
QString CopyEntry(const QString& value, int bufferSize) {
  if (bufferSize <= 0) return {};
  QString text = value;
  const bool quoted = text.size() > 1 && (text.front() == u'"' || text.front() == u'\'') &&
                      text.back() == text.front();
  if (quoted) text = text.mid(1, text.size() - 2);
  return text.left(bufferSize - 1);
}

// The leading decimal number, as Windows converts it: sign, digits, 32-bit wrap.
int LeadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = value * 10u + std::uint32_t(text[i].unicode() - u'0');
  return static_cast<int>(negative ? 0u - value : value);
}

// The line end new lines get: the file's first one, "\n" in a file without any.
QByteArray LineEndOf(const QByteArray& text) {
  const qsizetype nl = text.indexOf('\n', BodyStart(text));
  return nl > 0 && text[nl - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// A value on one line: line breaks would split the entry.
QString OneLine(QString value) {
  value.replace(u'\r', u' ');
  value.replace(u'\n', u' ');
  return value;
}

// Sets key=value in the text as WritePrivateProfileString does; whether the
// text changed.
bool SetEntry(QByteArray& text, const QString& section, const QString& key, const QString& value) {
  const QByteArray entryValue = ToWindows1251(OneLine(value));
  const Location loc = Locate(text, section, key);
  if (loc.hasKey) {
    const Line& line = loc.keyLine;
    const QByteArray entry = text.mid(line.first, loc.nameEnd - line.first) + '=' + entryValue;
    if (QByteArrayView(text).sliced(line.start, line.end - line.start) == entry) return false;
    text.replace(line.start, line.end - line.start, entry);
    return true;
  }
  const QByteArray eol = LineEndOf(text);
  const QByteArray entry = ToWindows1251(key) + '=' + entryValue + eol;
  if (loc.hasSection) {
    const Line& after = loc.lastEntry;
    // The last line of a file may lack a line end: it gets one first.
    if (after.next == after.end) text.insert(after.end, eol + entry);
    else text.insert(after.next, entry);
    return true;
  }
  if (text.size() > BodyStart(text) && !text.endsWith('\n')) text += eol;
  text += '[' + ToWindows1251(section) + ']' + eol + entry;
  return true;
}

// An advisory lock (flock) on a file of its own, held while it lives. Copies
// of the program that save the settings at the same moment take turns. A
// lock that cannot be had (no such file can be made, a file system without
// locks, another holder for longer than LockWait) is no lock, and the save
// goes on without it.
class FileLock {
 public:
  explicit FileLock(const QString& path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                 0666);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  // A save takes milliseconds; a holder that keeps it this long is stuck.
  static constexpr std::chrono::seconds LockWait{5};
  int fd_ = -1;
};

std::span<const std::uint8_t> AsBytes(const QByteArray& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.constData()), std::size_t(text.size())};
}

// Reads a file straight into `text` (a large file is not copied once more).
ReadFileResult ReadInto(const std::string& path, QByteArray& text) {
  text.clear();
  return ReadRegularFileInto(path, [&text](std::size_t n) {
    text.resize(qsizetype(n));
    return text.data();
  });
}

}  // namespace

ProfileFile::ProfileFile(const QString& path) : path_(path) {
  const ReadFileResult read = ReadInto(QFile::encodeName(path).toStdString(), text_);
  if (read) stamp_ = read.stamp;
  else text_.clear();
}

int ProfileFile::GetInt(const QString& section, const QString& key, int defaultValue) const {
  const auto [found, value] = FindValue(text_, section, key);
  const QString text = found ? CopyEntry(value, int(value.size()) + 1) : QString();
  return text.isEmpty() ? defaultValue : LeadingNumber(text);
}

QString ProfileFile::GetString(const QString& section, const QString& key, const QString& defaultValue,
                               int bufferSize) const {
  const auto [found, value] = FindValue(text_, section, key);
  if (found) return CopyEntry(value, bufferSize);
  QString fallback = defaultValue;
  while (!fallback.isEmpty() && (fallback.back() == u' ' || fallback.back() == u'\t')) fallback.chop(1);
  return CopyEntry(fallback, bufferSize);
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
  changed_ = SetEntry(text_, section, key, value) || changed_;
  writes_.push_back({section, key, value});
}

bool ProfileFile::Save() {
  if (path_.isEmpty()) return false;
  if (writes_.empty()) return true;
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
  const std::string path = QFile::encodeName(path_).toStdString();
  FileLock lock(path_ + QStringLiteral(".lock"));
  QByteArray text = text_;
  bool changed = changed_;
  if (!(StampOf(path) == stamp_)) {
    // Another program (another copy closing) has written the file since it
    // was read: this object's writes are made again on what it holds now.
    const ReadFileResult read = ReadInto(path, text);
    if (read.status != ReadStatus::Ok && read.status != ReadStatus::Absent) return false;
    changed = false;
    for (const Write& w : writes_) changed = SetEntry(text, w.section, w.key, w.value) || changed;
    if (read.status == ReadStatus::Absent) changed = true;
  }
  if (changed && !ReplaceFileContents(path, AsBytes(text))) return false;
  text_ = std::move(text);
  stamp_ = StampOf(path);
  writes_.clear();
  changed_ = false;
  return true;
}

int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                         const QString& file) {
  return ProfileFile(file).GetInt(section, key, defaultValue);
}

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize,
                                const QString& file) {
  return ProfileFile(file).GetString(section, key, defaultValue, bufferSize);
}

bool WritePrivateProfileString(const QString& section, const QString& key,
                               const QString& value, const QString& file) {
  ProfileFile profile(file);
  profile.WriteString(section, key, value);
  return profile.Save();
}
