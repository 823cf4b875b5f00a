// Writes an uncompressed AVI movie frame by frame: 8-bit frames with their palette, or 24-bit frames;
// stream headers first, the frames, then the index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/little_endian.h"
#include "host/render/movie_output_file.h"
#include "host/render/palette.h"

namespace host {

struct AviMovieInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;  // 8 or 24
  // Frames per second = rate / scale.
  uint32_t rate = 30;
  uint32_t scale = 1;
};

// The size of the file of a movie of that many frames.
uint64_t AviFileBytes(const AviMovieInfo& info, uint64_t frames);

class AviFileWriter {
 public:
  AviFileWriter() = default;
  AviFileWriter(const AviFileWriter&) = delete;
  AviFileWriter& operator=(const AviFileWriter&) = delete;

  // The palette is used by 8-bit movies only.
  bool Open(const std::string& path, const AviMovieInfo& info, const Palette& palette, std::string* error);
  // One frame, rows from the top: palette indices (8-bit movies) or colours (24-bit movies).
  bool AddFrame(const std::vector<uint8_t>& indices, std::string* error);
  bool AddFrame(const std::vector<uint32_t>& colours, std::string* error);
  bool Finish(std::string* error);
  // Drops a movie not finished; a file of its name stays as it was.
  void Abandon() { file_.Abandon(); }

 private:
  Bytes Headers() const;
  // An open movie of that depth and size; anything else ends the movie.
  bool FrameFits(size_t pixels, int bitsPerPixel, std::string* error);
  // The frame chunk for dataBytes of frame, zeroed: where they go.
  uint8_t* NewFrameChunk(size_t dataBytes);
  bool WriteFrame(size_t dataBytes, std::string* error);
  bool Write(const Bytes& bytes, std::string* error);

  MovieOutputFile file_;  // removed unless the movie is finished
  AviMovieInfo info_;
  Palette palette_;
  uint32_t stride_ = 0;
  uint32_t frames_ = 0;
  uint64_t frameBytes_ = 0;  // bytes of the frame chunks
  Bytes index_;
  Bytes chunk_;  // the frame being written, kept for its memory
};

}  // namespace host
