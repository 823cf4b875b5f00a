#include "host/render/movie_file.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/render/avi_file.h"
#include "host/render/flic_file.h"

namespace host {

bool MovieTypeOfPath(const std::string& path, MovieType* type) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string extension = path.substr(dot + 1);
  if (strcasecmp(extension.c_str(), "flc") == 0)
    *type = MovieType::Flc;
  else if (strcasecmp(extension.c_str(), "fli") == 0)
    *type = MovieType::Fli;
  else if (strcasecmp(extension.c_str(), "avi") == 0)
    *type = MovieType::Avi;
  else
    return false;
  return true;
}

uint32_t FlicSpeed(MovieType type, int ticksPerFrame) {
  const double perSecond = type == MovieType::Fli ? 70.0 : 1000.0;
  const long speed = std::lround(perSecond * ticksPerFrame / kTicksPerSecond);
  return static_cast<uint32_t>(std::max(1L, speed));
}

Palette ChooseMoviePalette(MovieType type, const std::vector<RunLengthFrame>& frames, ColourHistogram* histogram) {
  histogram->clear();
  for (const RunLengthFrame& frame : frames) AddToHistogram(frame, histogram);
  Palette palette = ChoosePalette(*histogram);
  if (palette.entries.empty()) palette.entries.push_back(0);
  return type == MovieType::Fli ? ReduceToSixBits(palette) : palette;
}

void MapFrame(const RunLengthFrame& frame, const PaletteMapper& mapper, std::vector<uint8_t>* indices) {
  const size_t total = static_cast<size_t>(frame.width) * frame.height;
  indices->resize(total);
  size_t at = 0;
  PixelColor lastColour = 0;
  uint8_t lastIndex = mapper.Map(0);
  for (uint32_t run : frame.runs) {
    const PixelColor colour = run & 0xffffff;
    if (colour != lastColour) {
      lastColour = colour;
      lastIndex = mapper.Map(colour);
    }
    const size_t end = std::min(total, at + (run >> 24) + 1);
    std::fill(indices->begin() + at, indices->begin() + end, lastIndex);
    at = end;
  }
  std::fill(indices->begin() + at, indices->end(), mapper.Map(0));
}

bool CanWriteMovie(MovieType type, const MovieFormat& format, size_t frames, std::string* error) {
  if (frames == 0) {
    *error = "A movie needs at least one frame";
    return false;
  }
  if (format.ticksPerFrame <= 0) {
    *error = "The frame rate is not set";
    return false;
  }
  if (type == MovieType::Avi) {
    if (format.width < 1 || format.height < 1 || format.width > 32768 || format.height > 32768) {
      *error = "An AVI movie must be 1 to 32768 pixels wide and high";
      return false;
    }
    if (format.aviBitsPerPixel != 8 && format.aviBitsPerPixel != 24) {
      *error = "An AVI movie has 8 or 24 bits per pixel";
      return false;
    }
    return true;
  }
  if (format.width < 1 || format.height < 1 || format.width > kMaxFlicSide || format.height > kMaxFlicSide) {
    *error = "A FLIC movie must be 1 to 4096 pixels wide and high";
    return false;
  }
  if (frames > 0xFFFF) {
    *error = "Too many frames for a FLIC file (at most 65535)";
    return false;
  }
  return true;
}

namespace {

bool CheckFrames(const MovieFormat& format, const std::vector<RunLengthFrame>& frames, std::string* error) {
  if (frames.empty()) {
    *error = "A movie needs at least one frame";
    return false;
  }
  for (const RunLengthFrame& f : frames) {
    if (f.width != format.width || f.height != format.height) {
      *error = "A frame does not have the movie's size";
      return false;
    }
  }
  if (format.ticksPerFrame <= 0) {
    *error = "The frame rate is not set";
    return false;
  }
  return true;
}

bool WriteFlic(const std::string& path, MovieType type, const MovieFormat& format,
               const std::vector<RunLengthFrame>& frames, std::string* error) {
  ColourHistogram histogram;
  const Palette palette = ChooseMoviePalette(type, frames, &histogram);
  const PaletteMapper mapper(palette, histogram);
  FlicMovieInfo info;
  info.format = type == MovieType::Fli ? FlicFormat::Fli : FlicFormat::Flc;
  info.width = format.width;
  info.height = format.height;
  info.speed = FlicSpeed(type, format.ticksPerFrame);
  // The header's x:y is how many pixels a square covers across and down (1:1 most often, 6:5 for 320 x 200
  // on a 4:3 screen): a pixel's height over its width, the inverse of the pixel aspect.
  PixelAspectRatio(format.pixelAspect, &info.aspectY, &info.aspectX);
  FlicFileWriter writer;
  if (!writer.Open(path, info, palette, error)) return false;
  std::vector<uint8_t> indices;
  for (const RunLengthFrame& frame : frames) {
    MapFrame(frame, mapper, &indices);
    if (!writer.AddFrame(indices, error)) return false;
  }
  return writer.Finish(error);
}

bool WriteAvi(const std::string& path, const MovieFormat& format, const std::vector<RunLengthFrame>& frames,
              std::string* error) {
  AviMovieInfo info;
  info.width = format.width;
  info.height = format.height;
  info.bitsPerPixel = format.aviBitsPerPixel;
  const int divisor = std::gcd(kTicksPerSecond, format.ticksPerFrame);
  info.rate = kTicksPerSecond / divisor;
  info.scale = static_cast<uint32_t>(format.ticksPerFrame / divisor);
  AviFileWriter writer;
  if (info.bitsPerPixel == 8) {
    ColourHistogram histogram;
    const Palette palette = ChooseMoviePalette(MovieType::Avi, frames, &histogram);
    const PaletteMapper mapper(palette, histogram);
    if (!writer.Open(path, info, palette, error)) return false;
    std::vector<uint8_t> indices;
    for (const RunLengthFrame& frame : frames) {
      MapFrame(frame, mapper, &indices);
      if (!writer.AddFrame(indices, error)) return false;
    }
  } else {
    if (!writer.Open(path, info, Palette{}, error)) return false;
    std::vector<PixelColor> pixels;
    for (const RunLengthFrame& frame : frames) {
      ExpandFrame(frame, &pixels);
      if (!writer.AddFrame(pixels, error)) return false;
    }
  }
  return writer.Finish(error);
}

}  // namespace

bool WriteMovie(const std::string& path, const MovieFormat& format, const std::vector<RunLengthFrame>& frames,
                std::string* error) {
  MovieType type;
  if (!MovieTypeOfPath(path, &type)) {
    *error = "Unknown movie type (the output file must end in .flc, .fli or .avi): " + path;
    return false;
  }
  if (!CanWriteMovie(type, format, frames.size(), error) || !CheckFrames(format, frames, error)) return false;
  if (type == MovieType::Avi) return WriteAvi(path, format, frames, error);
  return WriteFlic(path, type, format, frames, error);
}

}  // namespace host
