// Writing a whole file as a careful editor does: the new content goes to a
// temporary file beside the target, reaches the disk, and only then takes the
// target's place, so a failed write leaves the old file as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

enum class ReplaceStatus {
  Ok,
  ReadOnly,  // the target exists and may not be written
  Failed,    // any other error; `detail` says which
};

struct ReplaceResult {
  ReplaceStatus status = ReplaceStatus::Ok;
  std::string detail;  // the system's error text
  explicit operator bool() const { return status == ReplaceStatus::Ok; }
};

// How long a temporary file of ours may stand untouched before a save to its
// folder takes it for the leftover of a save that was killed and removes it.
inline constexpr std::chrono::minutes TemporaryStaleAfter{10};

// Replaces the content of the file `path` names by `bytes`. A symbolic link is
// followed and the file it points to is replaced, the link kept. An existing
// file keeps its permissions (and owner, where allowed); a new one gets the
// usual permissions for the process's umask. The temporary file has a unique
// name (the target's, cut where the folder's name limit asks for it) and is
// flushed to disk before it is renamed over the target. Stale temporary files
// of earlier saves beside the target are removed first.
ReplaceResult ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);
