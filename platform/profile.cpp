#include "profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "text_codec.h"

#include <cstdint>
#include <vector>

namespace {

// One line of the file: its text and the line end that followed it.
struct IniLine {
  QString text;
  QString end;  // "\r\n", "\n" or empty for a last line without one
};

// The whole file as lines, with what it takes to write it back the same way.
struct IniText {
  std::vector<IniLine> lines;
  QString eol = QStringLiteral("\n");  // line end for new lines
};

// What a line says: a section header, an entry, or neither.
struct ParsedLine {
  bool isSection = false;
  QString name;  // section name or key
  bool hasValue = false;
  QString value;
};

ParsedLine ParseLine(const QString& text) {
  ParsedLine parsed;
  const QString line = text.trimmed();
  if (line.startsWith(u'[')) {
    parsed.isSection = true;
    const qsizetype close = line.indexOf(u']');
    parsed.name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return parsed;
  }
  const qsizetype eq = line.indexOf(u'=');
  parsed.name = line.left(eq).trimmed();
  if (eq >= 0) {
    parsed.hasValue = true;
    parsed.value = line.mid(eq + 1).trimmed();
  }
  return parsed;
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

void SplitLines(const QString& text, IniText& ini) {
  bool eolSeen = false;
  qsizetype start = 0;
  while (start < text.size()) {
    const qsizetype nl = text.indexOf(u'\n', start);
    IniLine line;
    if (nl < 0) {
      line.text = text.mid(start);
      start = text.size();
    } else {
      const bool crlf = nl > start && text[nl - 1] == u'\r';
      line.text = text.mid(start, nl - start - (crlf ? 1 : 0));
      line.end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
      if (!eolSeen) ini.eol = line.end;
      eolSeen = true;
      start = nl + 1;
    }
    ini.lines.push_back(line);
  }
}

enum class ReadResult { Absent, Read, Unreadable };

ReadResult ReadIni(const QString& file, IniText& ini) {
  QFile f(file);
  if (!f.exists()) return ReadResult::Absent;
  if (!f.open(QIODevice::ReadOnly)) return ReadResult::Unreadable;
  SplitLines(FromWindows1251(f.readAll()), ini);
  return ReadResult::Read;
}

// Where a key is in the file.
struct Location {
  int sectionLine = -1;    // the section's header, -1 when there is no such section
  int lastEntryLine = -1;  // the section's last non-blank line
  int keyLine = -1;        // the key's line, -1 when the section lacks it
  ParsedLine entry;        // the key's line, parsed
};

// Finds the first section of that name and the first entry of the key in it.
Location Locate(const IniText& ini, const QString& section, const QString& key) {
  Location loc;
  for (int i = 0; i < int(ini.lines.size()); ++i) {
    const ParsedLine parsed = ParseLine(ini.lines[i].text);
    if (parsed.isSection) {
      if (loc.sectionLine >= 0) break;
      if (SameName(parsed.name, section)) loc.sectionLine = loc.lastEntryLine = i;
      continue;
    }
    if (loc.sectionLine < 0 || ini.lines[i].text.trimmed().isEmpty()) continue;
    loc.lastEntryLine = i;
    if (loc.keyLine < 0 && SameName(parsed.name, key)) {
      loc.keyLine = i;
      loc.entry = parsed;
    }
  }
  return loc;
}

// The value of the key, or no value when the file, section or key is absent
// or the key's line has no '='.
std::pair<bool, QString> FindValue(const QString& section, const QString& key,
                                   const QString& file) {
  IniText ini;
  if (ReadIni(file, ini) != ReadResult::Read) return {false, {}};
  const Location loc = Locate(ini, section, key);
  if (loc.keyLine < 0 || !loc.entry.hasValue) return {false, {}};
  return {true, loc.entry.value};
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

QString JoinLines(const IniText& ini) {
  QString text;
  for (const IniLine& line : ini.lines) text += line.text + line.end;
  return text;
}

bool SaveIni(const IniText& ini, const QString& file) {
  const QByteArray bytes = ToWindows1251(JoinLines(ini));
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

// Gives the line before `index` a line end, so that a line can follow it.
void EndLineBefore(IniText& ini, int index) {
  if (index > 0 && ini.lines[index - 1].end.isEmpty()) ini.lines[index - 1].end = ini.eol;
}

void InsertLine(IniText& ini, int index, const QString& text) {
  ini.lines.insert(ini.lines.begin() + index, IniLine{text, ini.eol});
  EndLineBefore(ini, index);
}

// A value on one line: line breaks would split the entry.
QString OneLine(QString value) {
  value.replace(u'\r', u' ');
  value.replace(u'\n', u' ');
  return value;
}

}  // namespace

int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                         const QString& file) {
  const auto [found, value] = FindValue(section, key, file);
  const QString text = found ? CopyEntry(value, int(value.size()) + 1) : QString();
  return text.isEmpty() ? defaultValue : LeadingNumber(text);
}

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize,
                                const QString& file) {
  const auto [found, value] = FindValue(section, key, file);
  if (found) return CopyEntry(value, bufferSize);
  QString fallback = defaultValue;
  while (!fallback.isEmpty() && fallback.back().isSpace()) fallback.chop(1);
  return CopyEntry(fallback, bufferSize);
}

bool WritePrivateProfileString(const QString& section, const QString& key,
                               const QString& value, const QString& file) {
  IniText ini;
  if (ReadIni(file, ini) == ReadResult::Unreadable) return false;
  const Location loc = Locate(ini, section, key);
  const QString entryValue = OneLine(value);
  if (loc.keyLine >= 0) {
    ini.lines[loc.keyLine].text = loc.entry.name + u'=' + entryValue;
  } else if (loc.sectionLine >= 0) {
    InsertLine(ini, loc.lastEntryLine + 1, key + u'=' + entryValue);
  } else {
    const int end = int(ini.lines.size());
    InsertLine(ini, end, u'[' + section + u']');
    InsertLine(ini, end + 1, key + u'=' + entryValue);
  }
  return SaveIni(ini, file);
}
