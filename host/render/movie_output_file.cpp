/*
 * Fills a movie file while keeping a running size. The order is Create, then the Appends, then
 * Complete, which goes back and overwrites the beginning, so the first bytes appended must already
 * take up the header's room. A failed Append does not abandon the file; that is left to the
 * caller.
 */
#include "host/render/movie_output_file.h"

#include <cstdio>
#include <limits>

namespace host {

void MovieOutputFile::Abandon() { file_.Abandon(); }

bool MovieOutputFile::Create(const std::string& path, std::string* error) {
  path_ = path;
  size_ = 0;
  std::string reason;
  if (!file_.Create(path, &reason)) {
    *error = "Can't create the movie file: " + path + " (" + reason + ")";
    return false;
  }
  return true;
}

bool MovieOutputFile::Append(const Bytes& bytes, uint64_t reserve, const char* tooLarge, std::string* error) {
  // Tested before writing, so a refused Append leaves the file and size_ as they were.
  if (size_ + bytes.size() + reserve > std::numeric_limits<uint32_t>::max()) {
    *error = tooLarge + path_;
    return false;
  }
  if (!file_.Write(bytes.data(), bytes.size())) {
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  size_ += bytes.size();
  return true;
}

bool MovieOutputFile::Complete(const Bytes& header, std::string* error) {
  std::string reason;
  if (!file_.IsOpen() || std::fseek(file_.Stream(), 0, SEEK_SET) != 0 || !file_.Write(header.data(), header.size())) {
    file_.Abandon();
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  if (!file_.Commit(&reason)) {
    *error = "Can't write the movie file: " + path_ + " (" + reason + ")";
    return false;
  }
  return true;
}

}  // namespace host
