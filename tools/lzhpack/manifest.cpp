/*
 * Reads a manifest of NAME KIND FILE lines, writes each entry into the output folder (packed
 * entries as LZH containers, the rest as byte copies) and writes a Qt .qrc that lists them.
 * PackManifest reads and checks every line before it creates anything, then packs on two threads,
 * then writes the qrc in manifest order.
 */
#include "manifest.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "container.h"

namespace fs = std::filesystem;

namespace {

const std::set<std::string> Kinds = {"packed", "raw", "bitmap", "image"};

// Only uppercase ASCII letters, digits and underscores: "SND_1" passes, "snd" and an empty name
// fail.
bool IsResourceName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The file name an entry gets in the output folder.
std::string StoredName(const ManifestEntry& e) {
  // Packed entries become NAME.lzh; the others keep their source extension, so "BOARD image
  // pics/board.png" is stored as BOARD.png.
  if (e.kind == "packed") return e.name + ".lzh";
  return e.name + fs::path(e.file).extension().string();
}

// Packs one entry and checks that the container decodes back to the input.
void PackEntry(const ManifestEntry& e, const fs::path& inDir, const fs::path& outDir) {
  std::vector<std::uint8_t> data = ReadBytes(inDir / e.file);
  if (e.kind != "packed") {
    WriteBytes(outDir / StoredName(e), data);
    return;
  }
  std::vector<std::uint8_t> container = PackContainer(data);
  // Each container is decoded and compared with its input before it is written.
  if (UnpackContainer(container) != data) throw std::runtime_error("round trip failed for " + e.name);
  WriteBytes(outDir / StoredName(e), container);
  std::printf("%-18s %8zu -> %8zu\n", e.name.c_str(), data.size(), container.size());
}

// Runs PackEntry over all entries on two threads, largest first.
void PackAll(std::vector<ManifestEntry> entries, const fs::path& inDir, const fs::path& outDir) {
  // Largest first, so the two threads finish close together; file_size throws for a missing file
  // before either thread starts.
  std::sort(entries.begin(), entries.end(), [&](const ManifestEntry& a, const ManifestEntry& b) {
    return fs::file_size(inDir / a.file) > fs::file_size(inDir / b.file);
  });
  std::atomic<std::size_t> next{0};
  std::mutex errorLock;
  std::string error;
  auto worker = [&] {
    // The atomic post-increment hands each index to exactly one thread.
    for (std::size_t i; (i = next++) < entries.size();) {
      try {
        PackEntry(entries[i], inDir, outDir);
      } catch (const std::exception& ex) {
        std::lock_guard<std::mutex> hold(errorLock);
        // Only the first error message is kept, and the remaining entries still run.
        if (error.empty()) error = ex.what();
      }
    }
  };
  std::thread helper(worker);
  // The calling thread is the second worker.
  worker();
  helper.join();
  // The error is rethrown only after join, once both threads have stopped.
  if (!error.empty()) throw std::runtime_error(error);
}

void WriteQrc(const std::vector<ManifestEntry>& entries, const fs::path& path) {
  std::ostringstream qrc;
  qrc << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/res\">\n";
  for (const ManifestEntry& e : entries)
    qrc << "  <file alias=\"" << e.name << "\">" << StoredName(e) << "</file>\n";
  qrc << "</qresource>\n</RCC>\n";
  std::string text = qrc.str();
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

std::vector<ManifestEntry> ReadManifest(const fs::path& manifest) {
  std::ifstream in(manifest);
  if (!in) throw std::runtime_error("cannot read " + manifest.string());
  std::vector<ManifestEntry> entries;
  std::set<std::string> names;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Strips the carriage return of CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream fields(line);
    ManifestEntry e;
    std::string extra;
    fields >> e.name >> e.kind >> e.file;
    // A fourth field, an unknown kind or an absolute path makes the line bad.
    bool ok = !e.file.empty() && !(fields >> extra) && IsResourceName(e.name) && Kinds.count(e.kind) &&
              fs::path(e.file).is_relative();
    if (!ok) throw std::runtime_error(manifest.string() + ":" + std::to_string(number) + ": bad line '" + line + "'");
    // A name listed twice throws, because names become qrc aliases.
    if (!names.insert(e.name).second) throw std::runtime_error("resource " + e.name + " listed twice");
    entries.push_back(e);
  }
  return entries;
}

int PackManifest(const fs::path& manifest, const fs::path& outDir, const std::string& qrcName) {
  std::vector<ManifestEntry> entries = ReadManifest(manifest);
  fs::create_directories(outDir);
  // Entry files are read relative to the manifest's folder.
  PackAll(entries, manifest.parent_path(), outDir);
  WriteQrc(entries, outDir / qrcName);
  return static_cast<int>(entries.size());
}
