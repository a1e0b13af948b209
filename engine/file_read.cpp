#include "file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileStamp StampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

ReadFileResult Failure(ReadStatus status, int error) {
  ReadFileResult r;
  r.status = status;
  r.error = error;
  return r;
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return StampOf(st);
}

ReadFileResult ReadRegularFileInto(const std::string& path, const std::function<char*(std::size_t)>& resize,
                                   std::size_t limit) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting
  // for a writer; the check below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failure(errno == ENOENT ? ReadStatus::Absent : ReadStatus::Failed, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Failure(ReadStatus::Failed, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failure(ReadStatus::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  ReadFileResult r;
  r.stamp = StampOf(st);
  // The size is a hint only: the file may grow or shrink while it is read.
  // One byte more than it tells the end of the file in the same read.
  constexpr std::size_t chunk = 1 << 16;
  std::size_t room = std::min<std::size_t>(std::size_t(std::max<off_t>(st.st_size, 0)) + 1, limit);
  char* buffer = resize(room);
  std::size_t done = 0;
  while (done < limit) {
    if (done == room) {
      room = std::min(limit, room + std::max(chunk, room / 2));
      buffer = resize(room);
    }
    const ssize_t n = ::read(fd, buffer + done, room - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      resize(0);
      return Failure(ReadStatus::Failed, error);
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  resize(done);
  ::close(fd);
  return r;
}

ReadFileResult ReadRegularFile(const std::string& path, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  ReadFileResult r = ReadRegularFileInto(
      path,
      [&bytes](std::size_t n) {
        bytes.resize(n);
        return reinterpret_cast<char*>(bytes.data());
      },
      limit);
  r.bytes = std::move(bytes);
  return r;
}
