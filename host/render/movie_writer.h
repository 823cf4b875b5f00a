// A movie written frame by frame as the frames are rendered, whatever their number. Paletted movies (FLIC,
// 8-bit AVI) choose their palette over all their frames: their frames wait as runs in a scratch file that
// no one else sees and that vanishes with the writer, then are mapped and written when the last has come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/render/avi_file.h"
#include "host/render/coded_movie_writer.h"
#include "host/render/flic_file.h"
#include "host/render/movie_colours.h"
#include "host/render/movie_file.h"

namespace host {

class MovieWriter {
 public:
  MovieWriter() = default;
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;
  ~MovieWriter();

  // Starts a movie of that many frames (checked as CanWriteMovie does, and against the free space of the
  // file's folder); nothing replaces a file of that name before Finish.
  bool Open(const std::string& path, const MovieFormat& format, uint64_t frames, std::string* error);
  bool AddFrame(const RunLengthFrame& frame, std::string* error);
  // Whether the movie's frames come as runs (paletted movies); the others take their pixels, rows from
  // the top, which spares making runs of frames that are stored whole.
  bool TakesRuns() const { return Paletted(); }
  bool AddFrame(const std::vector<PixelColor>& pixels, std::string* error);
  // How many threads may encode the frames at once when the movie is finished (1 unless told).
  void SetThreads(int threads) { threads_ = threads < 1 ? 1 : threads; }
  // How many bytes of the frames of a paletted movie wait in memory for the palette; those after wait in a
  // scratch file (256 MB unless told).
  void SetHeldBytes(uint64_t bytes) { heldLimit_ = bytes; }
  // Writes what waits and puts the movie in place; false (and no movie) unless every frame came.
  bool Finish(std::string* error);

 private:
  bool Paletted() const {
    return type_ == MovieType::Flc || type_ == MovieType::Fli ||
           (type_ == MovieType::Avi && format_.aviBitsPerPixel == 8);
  }
  bool Fail(std::string* error, const std::string& text);
  bool WriteWaitingFrames(std::string* error);

  std::string path_;
  MovieType type_ = MovieType::Flc;
  MovieFormat format_;
  uint64_t expected_ = 0, added_ = 0;
  bool open_ = false;
  // The runs of frames waiting for the palette, with numbered colours: the first in memory, the others,
  // once one did not fit, in the scratch file.
  std::vector<std::vector<uint32_t>> held_;
  uint64_t heldBytes_ = 0, heldLimit_ = 256ull << 20;
  bool inFile_ = false;
  std::FILE* waiting_ = nullptr;
  MovieColours colours_;
  std::vector<uint32_t> numbered_;  // a frame's runs on their way to the scratch file
  int threads_ = 1;
  AviFileWriter avi_;
  FlicFileWriter flic_;
  CodedMovieWriter coded_;
  std::vector<PixelColor> pixels_;  // a frame on its way to a writer of whole pictures
};

// Bytes a movie of that type, format and number of frames takes at least: exactly for AVI, whose frames
// are stored whole, the headers and the smallest frames for FLIC, MP4 and WebM.
uint64_t LeastMovieBytes(MovieType type, const MovieFormat& format, uint64_t frames);

}  // namespace host
