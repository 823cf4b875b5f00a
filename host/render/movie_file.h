// A movie file from rendered frames: its type from the file name's extension, its palette chosen over
// all its frames, its frame rate from the host's. MovieWriter writes one frame by frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/time_line.h"
#include "host/render/avi_file.h"
#include "host/render/palette.h"
#include "host/render/run_length_frame.h"

namespace host {

enum class MovieType { Flc, Fli, Avi };

// By the extension, without regard to case; false for any other.
bool MovieTypeOfPath(const std::string& path, MovieType* type);

struct MovieFormat {
  int width = 320;
  int height = 240;
  float pixelAspect = 1.0f;
  int ticksPerFrame = 160;  // at 4800 ticks per second
  int aviBitsPerPixel = 24;
};

// FLIC speed fields from the frame rate: milliseconds (.flc) or 1/70 s (.fli) per frame, at least 1.
uint32_t FlicSpeed(MovieType type, int ticksPerFrame);

// Whether a movie of that type, format and number of frames can be written at all (sizes and counts its
// file holds, the 4 GB of an AVI file); false with the reason. Checked before anything is rendered.
bool CanWriteMovie(MovieType type, const MovieFormat& format, uint64_t frames, std::string* error);

// Writes the frames (all of the format's size) as one movie; on failure no file is left behind and the
// error says why.
bool WriteMovie(const std::string& path, const MovieFormat& format, const std::vector<RunLengthFrame>& frames,
                std::string* error);

// The AVI header fields of the format.
AviMovieInfo AviInfoOf(const MovieFormat& format);

}  // namespace host
