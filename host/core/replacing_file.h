// A file that replaces its target whole or not at all: written under a temporary name in the target's
// folder, flushed to the disk and renamed over the target only when complete. Until then the old file
// stays as it was; a file abandoned, failed or interrupted (SIGINT, SIGTERM) leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { Abandon(); }

  // Starts the replacement (abandoning one still open); false with the system's reason.
  bool Create(const std::string& target, std::string* reason);
  bool IsOpen() const { return file_ != nullptr; }
  // The open stream, for writers that print; its errors are found by Commit.
  std::FILE* Stream() const { return file_; }
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }

  bool Write(const void* data, size_t size);
  // Flushes, closes and renames over the target; on failure the temporary file is removed, the target kept,
  // and the reason given.
  bool Commit(std::string* reason);
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string target_, temporary_;
  int slot_ = -1;  // in the files being written
};

// Replaces the target with these bytes, whole or not at all.
bool ReplaceFileWith(const std::string& target, const void* data, size_t size, std::string* reason);

// Whether the folder a file at path goes to has room for that many bytes more; false with what it needs
// and has. A folder whose free space cannot be told passes.
// The whole content of the file at path, as the counterpart of ReplaceFileWith. False when it cannot be
// opened, is no regular file or holds more than kEntireFileLimit bytes.
constexpr uint64_t kEntireFileLimit = uint64_t{1} << 30;
bool ReadEntireFile(const std::string& path, std::string* bytes);

bool HasRoomFor(const std::string& path, uint64_t bytes, std::string* reason);

}  // namespace host
