#include "file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;

ReplaceResult Failure(int error) { return {ReplaceStatus::Failed, std::strerror(error)}; }

// The file a path stands for with its symbolic links followed; a dangling
// link stands for the file it would point to. Empty on a loop of links.
fs::path FollowLinks(fs::path path) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) return path;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return {};
}

// Whether the file may be written: a write permission bit is set and the
// process is allowed to use it (root passes the second test for any file).
bool Writable(const fs::path& target, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(target.c_str(), W_OK) == 0;
}

// The temporary file's name: "." + the target's name + ".XXXXXXXX.tmp" (eight
// lower-case hex digits). A long target name is cut so that the temporary
// name still fits the folder's limit; the cut keeps whole UTF-8 characters.
std::string TemporaryLeaf(const fs::path& folder, const std::string& name, std::uint32_t random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random));
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax = limit > 0 ? std::size_t(limit) : 255;
  const std::size_t extra = 1 + std::strlen(suffix);
  std::size_t keep = name.size();
  if (keep + extra > nameMax) {
    keep = nameMax > extra ? nameMax - extra : 1;
    while (keep > 1 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string leaf(1, '.');
  leaf.append(name, 0, keep);
  leaf += suffix;
  return leaf;
}

// Whether a folder entry is named as TemporaryLeaf names them.
bool NamedLikeOurTemporary(std::string_view leaf) {
  constexpr std::string_view tail = ".tmp";
  constexpr std::size_t hexDigits = 8;
  if (leaf.size() < 1 + 1 + 1 + hexDigits + tail.size() || leaf.front() != '.' ||
      !leaf.ends_with(tail))
    return false;
  const std::size_t hexStart = leaf.size() - tail.size() - hexDigits;
  if (leaf[hexStart - 1] != '.') return false;
  for (std::size_t i = hexStart; i < hexStart + hexDigits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(leaf[i])) || std::isupper(static_cast<unsigned char>(leaf[i])))
      return false;
  return true;
}

// Removes what saves killed half-way left in the folder: files named as our
// temporary files, ours, and untouched for TemporaryStaleAfter. A save
// running in another copy at this moment writes a temporary file seconds
// old at most, which is left alone.
void RemoveStaleTemporaries(const fs::path& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const uid_t self = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    if (!NamedLikeOurTemporary(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != self || st.st_nlink != 1) continue;
    const auto age = std::chrono::seconds(now.tv_sec - st.st_mtim.tv_sec);
    if (age < TemporaryStaleAfter) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates a new empty file with a name no other file has, beside the target.
int CreateTemporary(const fs::path& target, mode_t mode, std::string& name) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string leaf = TemporaryLeaf(folder, target.filename().string(),
                                           static_cast<std::uint32_t>(random()));
    name = (folder / leaf).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no error.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes, flushes and closes the temporary file; false with errno set on failure.
bool FillAndClose(int fd, std::span<const std::uint8_t> bytes) {
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int error = errno;
  if (::close(fd) != 0 && ok) return false;
  errno = error;
  return ok;
}

}  // namespace

ReplaceResult ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
  const fs::path target = FollowLinks(path);
  if (target.empty()) return Failure(ELOOP);

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Failure(EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return Failure(EINVAL);
  if (exists && !Writable(target, st)) return {ReplaceStatus::ReadOnly, std::strerror(EACCES)};

  RemoveStaleTemporaries(target.parent_path());
  std::string temp;
  const int fd = CreateTemporary(target, exists ? (st.st_mode & 0777) : 0666, temp);
  if (fd < 0) return Failure(errno);
  if (exists) {
    // Owner first: changing it may clear the set-id bits the mode then restores.
    // Another user's file we may not give back becomes ours.
    [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
    ::fchmod(fd, st.st_mode & 07777);
  }
  if (!FillAndClose(fd, bytes) || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Failure(error);
  }
  SyncFolder(target.parent_path());
  return {};
}
