// What the header of a movie file says: its type, frame count and size. Read for `dump movie` and for
// anyone who wants to look at a rendered movie without decoding it. An MP4 or WebM movie has no header
// that counts its frames: its frames are counted through the media libraries, without decoding them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/render/movie_file.h"

namespace host {

struct MovieHeader {
  MovieType type = MovieType::Flc;
  uint32_t frames = 0;  // FLIC: without the ring frame
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t speed = 0;  // FLIC only: the header's speed field
  uint64_t fileSize = 0;
};

// From the file's first bytes (the type from its magic, not its name) and the file's real size. False with
// the reason for a file that is no FLIC or AVI, is cut short, or whose header disagrees with its size.
bool ParseMovieHeader(const uint8_t* head, size_t headSize, uint64_t fileSize, MovieHeader* header, std::string* error);
// The bytes the parser looks at.
constexpr size_t kMovieHeadBytes = 164;
// Any movie the renderer writes, FLIC and AVI by their header, MP4 and WebM read through.
bool ReadMovieHeader(const std::string& path, MovieHeader* header, std::string* error);

}  // namespace host
