/*
 * Reads files embedded in the Qt resource system under ":/res/", naming them by their bare file
 * name.
 */
#include "resource_stream.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace {

QString ResourcePath(const std::string& name) { return QStringLiteral(":/res/") + QString::fromStdString(name); }

}  // namespace

ResourceNotFound::ResourceNotFound(const std::string& name)
    : std::runtime_error("resource not found: " + name), name_(name) {}

std::vector<std::uint8_t> ReadResource(const std::string& name) {
  QFile file(ResourcePath(name));
  // An empty name would point at the ":/res/" folder, not at a file, so it counts as missing.
  if (name.empty() || !file.open(QIODevice::ReadOnly)) throw ResourceNotFound(name);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  // An empty resource skips the read; 0 then matches its size. A short read throws, as if the
  // resource were absent.
  qint64 got = bytes.empty() ? 0 : file.read(reinterpret_cast<char*>(bytes.data()), file.size());
  if (got != file.size()) throw ResourceNotFound(name);
  return bytes;
}

bool ResourceExists(const std::string& name) { return !name.empty() && QFile::exists(ResourcePath(name)); }

std::vector<std::string> ResourceNames() {
  std::vector<std::string> names;
  // Lists only files directly in ":/res", sorted by name.
  for (const QString& entry : QDir(QStringLiteral(":/res")).entryList(QDir::Files, QDir::Name))
    names.push_back(entry.toStdString());
  return names;
}
