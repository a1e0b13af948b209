#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One line of the generator's manifest: NAME KIND FILE.
struct ManifestEntry {
  std::string name;
  std::string kind;  // packed, raw, bitmap or image
  std::string file;  // relative to the manifest's folder
};

// Reads the manifest; throws std::runtime_error naming the line on a malformed one.
std::vector<ManifestEntry> ReadManifest(const std::filesystem::path& manifest);

// Packs the `packed` entries into containers, copies the others, and writes
// `qrcName` in `outDir` listing every entry under /res with its NAME as alias.
// Returns the number of entries.
int PackManifest(const std::filesystem::path& manifest, const std::filesystem::path& outDir,
                 const std::string& qrcName);
