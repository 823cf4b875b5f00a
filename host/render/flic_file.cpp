#include "host/render/flic_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host {
namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kMaxFrames = 0xFFFF;  // the header counts frames in 16 bits

}  // namespace

void PixelAspectRatio(float pixelAspect, uint16_t* x, uint16_t* y) {
  *x = 1;
  *y = 1;
  if (!(pixelAspect > 0) || !std::isfinite(pixelAspect)) return;
  // Best rational approximation with both terms at most 1000, from the continued fraction.
  double value = pixelAspect;
  long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  for (int i = 0; i < 32; ++i) {
    const double whole = std::floor(value);
    const long a = static_cast<long>(std::min(whole, 1e6));
    const long p2 = a * p1 + p0, q2 = a * q1 + q0;
    if (p2 > 1000 || q2 > 1000) break;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    const double rest = value - whole;
    if (rest < 1e-9) break;
    value = 1.0 / rest;
  }
  if (p1 > 0 && q1 > 0) {
    *x = static_cast<uint16_t>(p1);
    *y = static_cast<uint16_t>(q1);
  }
}

FlicFileWriter::~FlicFileWriter() { Abandon(); }

void FlicFileWriter::Abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove(path_.c_str());
}

bool FlicFileWriter::Write(const Bytes& bytes, std::string* error) {
  if (size_ + bytes.size() > std::numeric_limits<uint32_t>::max()) {
    *error = "The movie is too large for a FLIC file: " + path_;
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  size_ += bytes.size();
  return true;
}

bool FlicFileWriter::Open(const std::string& path, const FlicMovieInfo& info, const Palette& palette,
                          std::string* error) {
  Abandon();
  if (info.width < 1 || info.height < 1 || info.width > kMaxFlicSide || info.height > kMaxFlicSide) {
    *error = "A FLIC movie must be 1 to 4096 pixels wide and high";
    return false;
  }
  path_ = path;
  info_ = info;
  palette_ = palette;
  if (palette_.entries.empty()) palette_.entries.push_back(0);
  frames_ = 0;
  size_ = 0;
  first_.clear();
  previous_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = "Can't create the movie file: " + path;
    return false;
  }
  if (!Write(Bytes(kHeaderSize, 0), error)) {
    Abandon();
    return false;
  }
  return true;
}

bool FlicFileWriter::AddFrame(const std::vector<uint8_t>& indices, std::string* error) {
  if (!file_) {
    *error = "The movie file is not open";
    return false;
  }
  if (indices.size() != static_cast<size_t>(info_.width) * info_.height) {
    *error = "A frame does not have the movie's size";
    Abandon();
    return false;
  }
  if (frames_ >= kMaxFrames) {
    *error = "Too many frames for a FLIC file (at most 65535)";
    Abandon();
    return false;
  }
  const Bytes chunk = EncodeFlicFrame(info_.format, frames_ == 0 ? nullptr : previous_.data(), indices.data(),
                                      info_.width, info_.height, palette_);
  if (frames_ == 1) secondFrameOffset_ = static_cast<uint32_t>(size_);
  if (!Write(chunk, error)) {
    Abandon();
    return false;
  }
  if (frames_ == 0) first_ = indices;
  previous_ = indices;
  ++frames_;
  return true;
}

bool FlicFileWriter::Finish(std::string* error) {
  if (!file_) {
    *error = "The movie file is not open";
    return false;
  }
  if (frames_ == 0) {
    *error = "A movie needs at least one frame";
    Abandon();
    return false;
  }
  if (frames_ == 1) secondFrameOffset_ = static_cast<uint32_t>(size_);
  const Bytes ring =
      EncodeFlicFrame(info_.format, previous_.data(), first_.data(), info_.width, info_.height, palette_);
  if (!Write(ring, error)) {
    Abandon();
    return false;
  }

  Bytes header(kHeaderSize, 0);
  const bool flc = info_.format == FlicFormat::Flc;
  PutU32(&header, 0, static_cast<uint32_t>(size_));
  PutU16(&header, 4, flc ? 0xAF12 : 0xAF11);
  PutU16(&header, 6, frames_);
  PutU16(&header, 8, info_.width);
  PutU16(&header, 10, info_.height);
  PutU16(&header, 12, 8);
  PutU16(&header, 14, flc ? 3 : 0);
  PutU32(&header, 16, info_.speed);
  if (flc) {
    PutU16(&header, 38, info_.aspectX);
    PutU16(&header, 40, info_.aspectY);
    PutU32(&header, 80, kHeaderSize);
    PutU32(&header, 84, secondFrameOffset_);
  }
  const bool written = std::fseek(file_, 0, SEEK_SET) == 0 &&
                       std::fwrite(header.data(), 1, header.size(), file_) == header.size();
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
