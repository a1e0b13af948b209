// The private-profile (INI) functions as Windows defines them: sections and
// lines key=value, names found whatever their letter case, values trimmed of
// spaces and tabs, writes that change one line and keep the rest of the file
// as it was. Files are Windows-1251 both ways, as the Windows copies write
// them; a character without a Windows-1251 byte is written as '?'. A UTF-8
// byte-order mark at the start of a file is no part of its first line and
// stays where it is.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "file_read.h"

// A settings file held in memory: read once, read and changed there by the
// profile functions' rules, and put back on disk in one step by Save.
class ProfileFile {
 public:
  ProfileFile() = default;
  // Reads the file. An absent or unreadable file, or one that is not a
  // regular file (a FIFO, a device), reads as empty; opening never blocks.
  explicit ProfileFile(const QString& path);

  // The leading decimal number of the value as the text read returns it
  // (optional sign, wrapping like a 32-bit integer); `defaultValue` when the
  // key is absent or its value empty; 0 when the value does not start with a
  // number.
  int GetInt(const QString& section, const QString& key, int defaultValue) const;

  // The value of the key, cut to bufferSize - 1 characters, spaces and tabs
  // around it trimmed and a pair of matching quotes around it removed; the
  // default (its trailing spaces trimmed, equally cut) when the key is absent.
  QString GetString(const QString& section, const QString& key, const QString& defaultValue,
                    int bufferSize) const;

  // Sets key=value in the section: the key's line is replaced in place, a new
  // key goes after the section's last entry, a new section at the end. Every
  // other line and the line ends and encoding stay as they were. The write is
  // remembered for Save.
  void WriteString(const QString& section, const QString& key, const QString& value);

  // Puts the writes made since the last Save into the file, creating it and
  // its folder when missing. Under an advisory lock on "<file>.lock" beside
  // it, the file is read again when another program has changed it since it
  // was read here, only this object's writes are made on what it then holds,
  // and the result replaces the file in one step (a temporary file written
  // in full and renamed over it). False when it cannot be written; the file
  // on disk is then as it was and the writes stay for another Save.
  bool Save();

  const QString& Path() const { return path_; }
  // The file as this object holds it.
  const QByteArray& Bytes() const { return text_; }

 private:
  struct Write {
    QString section, key, value;
  };

  QString path_;
  QByteArray text_;
  // The file on disk as read or last written here; its size is -1 when there was none.
  FileStamp stamp_;
  std::vector<Write> writes_;  // since the last Save, in order
  bool changed_ = false;       // whether those writes changed text_
};

// The Windows functions on a file: each reads it, and the write saves it as
// ProfileFile::Save does (false when it cannot write).
int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue,
                         const QString& file);
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, int bufferSize,
                                const QString& file);
bool WritePrivateProfileString(const QString& section, const QString& key,
                               const QString& value, const QString& file);
