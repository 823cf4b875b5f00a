// The file a movie writer fills: counted as it grows, its header written over its start at the end, and
// put in place of any file of its name only when the movie is complete; until then the old file stays.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/replacing_file.h"
#include "host/render/little_endian.h"

namespace host {

class MovieOutputFile {
 public:
  MovieOutputFile() = default;
  MovieOutputFile(const MovieOutputFile&) = delete;
  MovieOutputFile& operator=(const MovieOutputFile&) = delete;

  // Abandons a file still open.
  bool Create(const std::string& path, std::string* error);
  bool IsOpen() const { return file_.IsOpen(); }
  uint64_t Size() const { return size_; }
  // Appends the bytes unless the file, with reserve bytes still to come, would outgrow the 32-bit sizes
  // of movie formats; then the error is tooLarge followed by the path.
  bool Append(const Bytes& bytes, uint64_t reserve, const char* tooLarge, std::string* error);
  // Writes the header over the start of the file and puts it in place; a file that cannot be completed is
  // removed.
  bool Complete(const Bytes& header, std::string* error);
  // Removes a file not completed.
  void Abandon();

 private:
  ReplacingFile file_;
  std::string path_;
  uint64_t size_ = 0;  // bytes written so far
};

}  // namespace host
