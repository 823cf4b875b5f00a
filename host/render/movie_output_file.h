// The file a movie writer fills: counted as it grows, its header written over its start at the end, and
// put in place of any file of its name only when the movie is complete; until then the old file stays.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/core/replacing_file.h"
#include "host/render/little_endian.h"

namespace host {

class MovieOutputFile {
 public:
  MovieOutputFile() = default;
  MovieOutputFile(const MovieOutputFile&) = delete;
  MovieOutputFile& operator=(const MovieOutputFile&) = delete;

  // Abandons a file still open. A movie of large frames asks for direct writes (see direct_).
  bool Create(const std::string& path, std::string* error, bool direct = false);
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
  struct FreeBlocks {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // Writes the whole blocks of what waits, past the system's cache; all of it, through the cache, when
  // asked or when the file system takes no such writes.
  bool WriteWaiting(bool all);
  // Back to writes through the system's cache, what waits written that way.
  bool EndDirect();

  ReplacingFile file_;
  std::string path_;
  uint64_t size_ = 0;  // bytes written so far
  // Frames of megabytes, written once and read back by others: through the system's cache, the kernel
  // would spend about a millisecond a megabyte giving the file fresh pages. Whole blocks go to the disk
  // directly; the bytes of a block not yet whole wait here.
  bool direct_ = false;
  std::unique_ptr<uint8_t, FreeBlocks> waiting_;
  size_t waitingBytes_ = 0;
};

}  // namespace host
