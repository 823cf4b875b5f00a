#include "host/render/movie_output_file.h"

#include <limits>

namespace host {

MovieOutputFile::~MovieOutputFile() { Abandon(); }

void MovieOutputFile::Abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove(path_.c_str());
}

bool MovieOutputFile::Create(const std::string& path, std::string* error) {
  Abandon();
  path_ = path;
  size_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = "Can't create the movie file: " + path;
    return false;
  }
  return true;
}

bool MovieOutputFile::Append(const Bytes& bytes, uint64_t reserve, const char* tooLarge, std::string* error) {
  if (size_ + bytes.size() + reserve > std::numeric_limits<uint32_t>::max()) {
    *error = tooLarge + path_;
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  size_ += bytes.size();
  return true;
}

bool MovieOutputFile::Complete(const Bytes& header, std::string* error) {
  const bool written =
      std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) {
    std::remove(path_.c_str());
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  return true;
}

}  // namespace host
