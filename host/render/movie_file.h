// A movie file from rendered frames: its type from the file name's extension, its frame rate from the
// host's; FLIC and 8-bit AVI movies with a palette chosen over all their frames, MP4 (H.264) and WebM
// (VP9) through the system's media libraries. MovieWriter writes one frame by frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/time_line.h"
#include "host/render/avi_file.h"
#include "host/render/coded_movie_writer.h"
#include "host/render/palette.h"
#include "host/render/run_length_frame.h"

namespace host {

enum class MovieType { Flc, Fli, Avi, Mp4, Webm };

// "flc", "fli", "avi", "mp4" or "webm".
const char* MovieTypeName(MovieType type);
inline bool IsCodedMovie(MovieType type) { return type == MovieType::Mp4 || type == MovieType::Webm; }

// By the extension, without regard to case; false for any other.
bool MovieTypeOfPath(const std::string& path, MovieType* type);
// By the name MovieTypeName gives, exactly; false for any other.
bool MovieTypeOfName(const std::string& name, MovieType* type);
// "flc, fli, avi, mp4 or webm", for messages.
constexpr char kMovieTypeNames[] = "flc, fli, avi, mp4 or webm";

struct MovieFormat {
  int width = 320;
  int height = 240;
  float pixelAspect = 1.0f;
  int ticksPerFrame = 160;  // at 4800 ticks per second
  int aviBitsPerPixel = 24;
  int quality = -1;  // MP4 and WebM: the constant rate factor; below 0 the codec's default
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
// What the MP4 or WebM writer is told of the format.
CodedMovieInfo CodedInfoOf(MovieType type, const MovieFormat& format);

}  // namespace host
