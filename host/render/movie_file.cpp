/*
 * Translates between movie types, extensions and names, turns a MovieFormat into the fields each
 * container wants, and decides whether a movie can be written. Timing enters as ticks per frame
 * and leaves as a reduced rate and scale for AVI, MP4 and WebM, or as a rounded delay for FLIC.
 * CanWriteMovie judges a format by the same AviInfoOf and CodedInfoOf values that MovieWriter
 * later opens its files with, so check and file agree. WriteMovie drives MovieWriter in the order
 * it needs: Open with the frame count, each frame in turn, then Finish.
 */
#include "host/render/movie_file.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/render/avi_file.h"
#include "host/render/flic_file.h"
#include "host/render/movie_writer.h"

namespace host {

bool MovieTypeOfPath(const std::string& path, MovieType* type) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder: in "out.d/movie" the dot is at 3 and the
  // slash at 5, so there is no extension. *type stays untouched whenever the result is false.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string extension = path.substr(dot + 1);
  if (strcasecmp(extension.c_str(), "flc") == 0)
    *type = MovieType::Flc;
  else if (strcasecmp(extension.c_str(), "fli") == 0)
    *type = MovieType::Fli;
  else if (strcasecmp(extension.c_str(), "avi") == 0)
    *type = MovieType::Avi;
  else if (strcasecmp(extension.c_str(), "mp4") == 0)
    *type = MovieType::Mp4;
  else if (strcasecmp(extension.c_str(), "webm") == 0)
    *type = MovieType::Webm;
  else
    return false;
  return true;
}

const char* MovieTypeName(MovieType type) {
  switch (type) {
    case MovieType::Flc:
      return "flc";
    case MovieType::Fli:
      return "fli";
    case MovieType::Avi:
      return "avi";
    case MovieType::Mp4:
      return "mp4";
    case MovieType::Webm:
      return "webm";
  }
  return "";
}

bool MovieTypeOfName(const std::string& name, MovieType* type) {
  for (MovieType t : {MovieType::Flc, MovieType::Fli, MovieType::Avi, MovieType::Mp4, MovieType::Webm})
    if (name == MovieTypeName(t)) {
      *type = t;
      return true;
    }
  return false;
}

AviMovieInfo AviInfoOf(const MovieFormat& format) {
  AviMovieInfo info;
  info.width = format.width;
  info.height = format.height;
  info.bitsPerPixel = format.aviBitsPerPixel;
  // Rate over scale is frames per second in lowest terms: 160 ticks of 4800 give 30/1, 500 ticks
  // have the divisor 100 and give 48/5. Raising the ticks to 1 keeps the scale from becoming 0.
  const int divisor = std::gcd(kTicksPerSecond, std::max(1, format.ticksPerFrame));
  info.rate = kTicksPerSecond / divisor;
  info.scale = static_cast<uint32_t>(std::max(1, format.ticksPerFrame) / divisor);
  return info;
}

CodedMovieInfo CodedInfoOf(MovieType type, const MovieFormat& format) {
  CodedMovieInfo info;
  // Any type but Webm comes out as Mp4, so callers ask IsCodedMovie first.
  info.type = type == MovieType::Webm ? CodedMovieType::Webm : CodedMovieType::Mp4;
  info.width = format.width;
  info.height = format.height;
  const int divisor = std::gcd(kTicksPerSecond, std::max(1, format.ticksPerFrame));
  info.rate = kTicksPerSecond / divisor;
  info.scale = std::max(1, format.ticksPerFrame) / divisor;
  info.pixelAspect = format.pixelAspect;
  info.quality = format.quality;
  return info;
}

uint32_t FlicSpeed(MovieType type, int ticksPerFrame) {
  const double perSecond = type == MovieType::Fli ? 70.0 : 1000.0;
  // For 160 ticks an .flc gets 1000 * 160 / 4800 = 33.3, so 33, and an .fli 70 * 160 / 4800 = 2.3,
  // so 2. A frame of 2 ticks would round to 0 ms, which the lower bound turns into 1.
  const long speed = std::lround(perSecond * ticksPerFrame / kTicksPerSecond);
  return static_cast<uint32_t>(std::max(1L, speed));
}

bool CanWriteMovie(MovieType type, const MovieFormat& format, uint64_t frames, std::string* error) {
  if (frames == 0) {
    *error = "A movie needs at least one frame";
    return false;
  }
  if (format.ticksPerFrame <= 0) {
    *error = "The frame rate is not set";
    return false;
  }
  if (IsCodedMovie(type)) {
    if (frames > 0x7FFFFFFF) {
      *error = "Too many frames for a movie (at most 2147483647)";
      return false;
    }
    *error = CodedMovieProblem(CodedInfoOf(type, format));
    // The text itself is the verdict: empty means the movie can be written, so *error is
    // overwritten on success too.
    return error->empty();
  }
  if (type == MovieType::Avi) {
    // Size and depth are limited before AviFileBytes computes with them below.
    if (format.width < 1 || format.height < 1 || format.width > 32768 || format.height > 32768) {
      *error = "An AVI movie must be 1 to 32768 pixels wide and high";
      return false;
    }
    if (format.aviBitsPerPixel != 8 && format.aviBitsPerPixel != 24) {
      *error = "An AVI movie has 8 or 24 bits per pixel";
      return false;
    }
    // Frames are stored whole: the size is known before the first is rendered.
    if (frames > 0xFFFFFFFFu || AviFileBytes(AviInfoOf(format), frames) > 0xFFFFFFFFu) {
      *error = "The movie is too large for an AVI file (" + std::to_string(frames) + " frames of " +
               std::to_string(format.width) + " x " + std::to_string(format.height) + " at " +
               std::to_string(format.aviBitsPerPixel) + " bits take more than 4 GB)";
      return false;
    }
    return true;
  }
  if (format.width < 1 || format.height < 1 || format.width > kMaxFlicSide || format.height > kMaxFlicSide) {
    *error = "A FLIC movie must be 1 to 4096 pixels wide and high";
    return false;
  }
  // The header's frame count is a 16-bit field, the one ParseFlic reads back at offset 6.
  if (frames > 0xFFFF) {
    *error = "Too many frames for a FLIC file (at most 65535)";
    return false;
  }
  return true;
}

bool WriteMovie(const std::string& path, const MovieFormat& format, const std::vector<RunLengthFrame>& frames,
                std::string* error) {
  MovieWriter writer;
  // Open runs CanWriteMovie itself, so an empty list of frames is refused here.
  if (!writer.Open(path, format, frames.size(), error)) return false;
  for (const RunLengthFrame& frame : frames)
    if (!writer.AddFrame(frame, error)) return false;
  return writer.Finish(error);
}

}  // namespace host
