// Reading outside files by path, bounded: only a regular file is read (a folder, a device such as
// /dev/zero, a fifo or a socket is refused, without waiting on it), and never more than a limit.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// An open regular file for reading, closed with it. fd() is -1 when Open refused; why() says why.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Opens path; false, with why(), when it cannot be opened or is no regular file.
  bool Open(const std::string& path);
  // Takes an open descriptor (closed by this); false when it is no regular file.
  bool Adopt(int fd);
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }
  const std::string& why() const { return why_; }
  // Up to count bytes at offset; the bytes read, -1 on an error.
  int64_t ReadAt(uint64_t offset, void* data, size_t count) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string why_;
};

// The whole file at path when it is a regular file of at most limit bytes; false with the reason
// ("no such file", "it is a folder", "it is no regular file", "it is larger than 64 MB"...).
bool ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes, std::string* why);

// "64 MB": a limit as a message gives it.
std::string BytesText(uint64_t bytes);

}  // namespace host
