/*
 * Opens a file by path or takes a descriptor that is already open, refuses it unless fstat calls
 * it a regular file, and reads it at given offsets. Open hands its descriptor to Adopt, which
 * checks the open file and not the path, so the path cannot come to mean another file in between.
 * ReadRegularFile loads a whole file this way under a limit and words that limit with BytesText.
 */
#include "host/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

std::string OpenError(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
      return "permission denied";
    case ENOTDIR:
      return "a part of its path is no folder";
    default:
      return std::strerror(error);
  }
}

}  // namespace

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

bool RegularFile::Open(const std::string& path) {
  // Without O_NONBLOCK opening a fifo waits for a writer that may never come.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why_ = OpenError(errno);
    return false;
  }
  return Adopt(fd);
}

// The descriptor belongs to this object from the start, so a refusal closes it too and the caller
// must not.
bool RegularFile::Adopt(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    why_ = OpenError(errno);
  } else if (S_ISDIR(status.st_mode)) {
    why_ = "it is a folder";
  } else if (!S_ISREG(status.st_mode)) {
    why_ = "it is no regular file";
  } else {
    size_ = static_cast<uint64_t>(status.st_size);
    // Only O_NONBLOCK is taken out of the status flags; a failing fcntl here does not refuse the
    // file.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
  }
  close(fd_);
  fd_ = -1;
  return false;
}

int64_t RegularFile::ReadAt(uint64_t offset, void* data, size_t count) const {
  for (;;) {
    const ssize_t n = pread(fd_, data, count, static_cast<off_t>(offset));
    // A read that a signal interrupted before any byte came starts again; 0 means the end of the
    // file.
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes, std::string* why) {
  RegularFile file;
  if (!file.Open(path)) {
    *why = file.why();
    return false;
  }
  // The size seen when it opened is only a guess: the file may grow while it is read.
  if (file.size() > limit) {
    *why = "it is larger than " + BytesText(limit);
    return false;
  }
  bytes->clear();
  bytes->resize(static_cast<size_t>(file.size()));
  uint64_t at = 0;
  for (;;) {
    // A full buffer does not prove the end of the file, so one more read must. With a limit of 100
    // and 100 bytes read, the buffer grows to 101: a read of 0 ends the loop, while one more byte
    // makes at 101 and the file is refused below.
    if (at == bytes->size()) {
      if (at >= limit + 1) break;
      bytes->resize(static_cast<size_t>(std::min<uint64_t>(limit + 1, at + (1 << 16))));
    }
    const int64_t n = file.ReadAt(at, bytes->data() + at, bytes->size() - at);
    if (n < 0) {
      *why = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    at += static_cast<uint64_t>(n);
  }
  if (at > limit) {
    *why = "it is larger than " + BytesText(limit);
    return false;
  }
  bytes->resize(static_cast<size_t>(at));
  return true;
}

std::string BytesText(uint64_t bytes) {
  constexpr uint64_t kMega = uint64_t{1} << 20, kGiga = uint64_t{1} << 30;
  if (bytes >= kGiga && bytes % kGiga == 0) return std::to_string(bytes / kGiga) + " GB";
  if (bytes >= 10 * kGiga) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / kGiga);
    return text;
  }
  // Rounded up, so 1048577 bytes give "2 MB"; 1.5 GB is neither whole nor 10 GB, so it gives "1536
  // MB".
  if (bytes >= kMega) return std::to_string((bytes + kMega - 1) / kMega) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace host
