// Writes a FLIC movie (.flc or .fli) frame by frame: the 128-byte header, one frame chunk per frame and
// the ring frame that leads from the last frame back to the first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  // count frames, each made by indicesOf (frame i of them, width x height indices), encoded on up to
  // `threads` threads at once in runs of frames one after the other: the bytes of adding them one by
  // one. indicesOf is called from any of the threads, once for each frame and once more for the frame
  // before each run but the first. With last, the ring frame is encoded on them too (no frame may follow).
  // False, the file abandoned, when indicesOf is (the caller tells why) or when a frame has another size.
  using FrameMaker = std::function<bool(size_t i, std::vector<uint8_t>* indices)>;
  bool AddFramesMadeBy(size_t count, int threads, bool last, const FrameMaker& indicesOf, std::string* error);
  // Writes the ring frame and the header; the file is complete only after this.
  bool Finish(std::string* error);
  // Drops a movie not finished; a file of its name stays as it was.
  void Abandon() { file_.Abandon(); }

 private:
  bool Write(const Bytes& bytes, std::string* error);
  bool CheckFrame(const std::vector<uint8_t>& indices, std::string* error);
  // Writes a frame encoded from the one before.
  bool WriteFrame(const Bytes& chunk, const std::vector<uint8_t>& indices, std::string* error);
  bool WriteChunk(const Bytes& chunk, std::string* error);

  MovieOutputFile file_;  // removed unless the movie is finished
  FlicMovieInfo info_;
  Palette palette_;
  std::vector<uint8_t> first_, previous_;
  Bytes chunk_, scratch_;                  // kept from frame to frame for their memory
  std::vector<Bytes> chunks_, scratches_;  // the same for frames encoded at once
  // Each run's frame and the one before it, while made and encoded.
  std::vector<std::vector<uint8_t>> runFrames_;
  Bytes ring_;  // the ring frame, when encoded with the last frames
  bool ringReady_ = false;
  bool deltaWon_ = false;  // the frame before was a delta
  uint32_t frames_ = 0;
  uint32_t secondFrameOffset_ = 0;
};

// The pixel aspect as a ratio x:y of small whole numbers.
void PixelAspectRatio(float pixelAspect, uint16_t* x, uint16_t* y);

}  // namespace host
