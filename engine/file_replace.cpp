#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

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

// Creates a new empty file with a name no other file has, beside the target.
int CreateTemporary(const fs::path& target, mode_t mode, std::string& name) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, ".%08llx.tmp",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += suffix;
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
