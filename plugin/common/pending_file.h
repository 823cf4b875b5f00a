// A file written under a temporary name beside the one it is to replace, and renamed over it only when
// complete: the old file stays whole whatever happens to the writing. The host is told of the temporary
// file, so that an interrupted program does not leave it behind.
#pragma once

#include <cstdio>
#include <string>

namespace skelvane {

class PendingFile {
 public:
  // Creates target + ".tmp" (emptying an old one); Stream() is null when it cannot be made. The temporary
  // name is not bound by the path buffer: wherever the target can be written, so can it.
  explicit PendingFile(std::string target);
  // Closes the file and removes it unless it took the target's name.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  std::FILE* Stream() const { return stream_; }
  const std::string& Temporary() const { return temporary_; }
  // True when every write reached the file and it closed without error.
  bool Close();
  // Renames the closed file over the target. True when it took the target's name.
  bool Rename();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  int note_ = -1;
  bool created_ = false;
  bool renamed_ = false;
};

}  // namespace skelvane
