// Reading a whole file without ever waiting on something that only looks like
// one: a FIFO, a device or a socket is refused before a byte is read (a FIFO
// opened for reading would otherwise block until a writer comes).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// What tells one version of a file on disk from another: a file replaced by
// rename is another inode, one rewritten in place has a new size or time.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& other) const;
};

// The stamp of the file `path` names now (symbolic links followed); a stamp
// of size -1 when there is none.
FileStamp StampOf(const std::string& path);

enum class ReadStatus {
  Ok,
  Absent,      // no such file
  NotRegular,  // a folder, FIFO, device or socket: not opened for reading
  Failed,      // open or read failed; `error` says why
};

struct ReadFileResult {
  ReadStatus status = ReadStatus::Ok;
  int error = 0;  // errno of a failure
  std::vector<std::uint8_t> bytes;
  FileStamp stamp;  // of the file as it was read
  explicit operator bool() const { return status == ReadStatus::Ok; }
};

// Reads the file, at most `limit` bytes of it. The open does not block and
// the file is checked to be a regular one before anything is read.
ReadFileResult ReadRegularFile(const std::string& path,
                               std::size_t limit = std::numeric_limits<std::size_t>::max());

// The same into a buffer of the caller's: `resize(n)` gives the buffer n
// bytes (keeping those it holds) and returns where they start. It is asked
// for the whole file at once where the file's size is known, and at the end
// for the size read; `bytes` of the result stays empty.
ReadFileResult ReadRegularFileInto(const std::string& path, const std::function<char*(std::size_t)>& resize,
                                   std::size_t limit = std::numeric_limits<std::size_t>::max());
