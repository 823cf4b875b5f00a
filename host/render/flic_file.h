// Writes a FLIC movie (.flc or .fli) frame by frame: the 128-byte header, one frame chunk per frame and
// the ring frame that leads from the last frame back to the first.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/flic_chunks.h"
#include "host/render/movie_output_file.h"

namespace host {

struct FlicMovieInfo {
  FlicFormat format = FlicFormat::Flc;
  int width = 0;
  int height = 0;
  uint32_t speed = 0;  // milliseconds per frame (.flc) or 1/70 s (.fli)
  // .flc only: a square covers aspectX pixels across for every aspectY pixels down.
  uint16_t aspectX = 1;
  uint16_t aspectY = 1;
};

// The largest frame FLIC readers accept.
constexpr int kMaxFlicSide = 4096;

class FlicFileWriter {
 public:
  FlicFileWriter() = default;
  FlicFileWriter(const FlicFileWriter&) = delete;
  FlicFileWriter& operator=(const FlicFileWriter&) = delete;

  bool Open(const std::string& path, const FlicMovieInfo& info, const Palette& palette, std::string* error);
  // One frame of width x height palette indices.
  bool AddFrame(const std::vector<uint8_t>& indices, std::string* error);
  // The first count of frames, one after the other, encoded on up to `threads` threads at once: the bytes
  // of adding them one by one.
  bool AddFrames(const std::vector<std::vector<uint8_t>>& frames, size_t count, int threads, std::string* error);
  // Writes the ring frame and the header; the file is complete only after this.
  bool Finish(std::string* error);
  // Drops a movie not finished; a file of its name stays as it was.
  void Abandon() { file_.Abandon(); }

 private:
  bool Write(const Bytes& bytes, std::string* error);
  bool CheckFrame(const std::vector<uint8_t>& indices, std::string* error);
  // Writes a frame encoded from the one before.
  bool WriteFrame(const Bytes& chunk, const std::vector<uint8_t>& indices, std::string* error);

  MovieOutputFile file_;  // removed unless the movie is finished
  FlicMovieInfo info_;
  Palette palette_;
  std::vector<uint8_t> first_, previous_;
  Bytes chunk_, scratch_;                  // kept from frame to frame for their memory
  std::vector<Bytes> chunks_, scratches_;  // the same for frames encoded at once
  bool deltaWon_ = false;                  // the frame before was a delta
  uint32_t frames_ = 0;
  uint32_t secondFrameOffset_ = 0;
};

// The pixel aspect as a ratio x:y of small whole numbers.
void PixelAspectRatio(float pixelAspect, uint16_t* x, uint16_t* y);

}  // namespace host
