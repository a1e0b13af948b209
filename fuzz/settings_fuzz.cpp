// The settings file as it may be found on disk: every key of the program read
// from it, then one key written and saved, with or without another program
// rewriting the file in between. The written value reads back, the file holds
// what the save says it wrote, and every other line of the file as it stood
// at the save stays as it was.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "profile.h"
#include "text_codec.h"

namespace {

const char* const Sections[] = {"net", "options", "Options", "x"};
const char* const Keys[] = {"port", "service", "gamet", "level", "youpl", "sndef", "anief",
                            "tfigs", "brdim", "usetr", "callw", "call8", "PORT", "k"};

// In memory where the system has such a folder: the write flushes the file to disk.
QString FilePath() {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/kantari-fuzz-XXXXXX")
                                                                    : QDir::tempPath() + QStringLiteral("/kantari-fuzz-XXXXXX"));
  return QDir(dir.path()).filePath(QStringLiteral("kantari.ini"));
}

// Stops the run, saying which promise of the reader or writer was broken.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings: %s\n", what);
  std::abort();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(bytes);
}

QByteArray Get(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

// The file's lines without their line ends. A last line ending in a lone
// carriage return gets a line end of the file's kind after it, so every
// carriage return at a line's end counts as part of the line end.
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  for (QByteArray& line : lines)
    while (line.endsWith('\r')) line.chop(1);
  return lines;
}

// The value as the read returns it after the write: one line, in Windows-1251,
// spaces and tabs around it trimmed, one pair of matching quotes removed.
QString AsReadBack(QString value, int bufferSize) {
  value.replace(u'\r', u' ').replace(u'\n', u' ');
  value = FromWindows1251(ToWindows1251(value));
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!value.isEmpty() && blank(value.front())) value.remove(0, 1);
  while (!value.isEmpty() && blank(value.back())) value.chop(1);
  if (value.size() > 1 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value.left(bufferSize - 1);
}

// `after` holds the lines of `before` in order, one of them possibly changed,
// or all of them with the new lines inserted (at most two: a section and a key).
bool OnlyTheEntryChanged(const QList<QByteArray>& before, const QList<QByteArray>& after) {
  if (after.size() == before.size()) {
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    return changed <= 1;
  }
  if (after.size() < before.size() + 1 || after.size() > before.size() + 2) return false;
  qsizetype i = 0;
  for (const QByteArray& line : after)
    if (i < before.size() && line == before[i]) ++i;
  return i == before.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const QString section = QString::fromLatin1(Sections[data[0] % std::size(Sections)]);
  // Whether another copy saves its own settings between this one's read and save.
  const bool rewritten = (data[0] / std::size(Sections)) % 2 != 0;
  const QString key = QString::fromLatin1(Keys[data[1] % std::size(Keys)]);
  const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  const qsizetype split = rest.indexOf('\0');
  const QString value = FromWindows1251(split < 0 ? QByteArray() : rest.left(split));
  const QByteArray file = split < 0 ? rest : rest.mid(split + 1);

  const QString path = FilePath();
  Put(path, file);
  ProfileFile ini(path);
  for (const char* k : Keys) {
    ini.GetInt(section, QString::fromLatin1(k), 8173);
    ini.GetString(section, QString::fromLatin1(k), QStringLiteral("yes"), 40);
  }
  ini.WriteString(section, key, value);
  const QString expected = AsReadBack(value, 4096);
  Require(ini.GetString(section, key, QString(), 4096) == expected, "the written value reads back changed");
  // The other copy's save makes the file longer, so it shows as changed.
  const QByteArray atSave = rewritten ? file + "\n[x]\nk=other\n" : file;
  if (rewritten) Put(path, atSave);
  Require(ini.Save(), "the save failed");
  const QByteArray after = Get(path);
  Require(after == ini.Bytes(), "the file is not what the save holds");
  Require(GetPrivateProfileString(section, key, QString(), 4096, path) == expected,
          "the saved value reads back changed");
  Require(OnlyTheEntryChanged(Lines(atSave), Lines(after)), "another line of the file changed");
  return 0;
}
