// Reads what an MP4 (H.264) or WebM (VP9) movie holds, through the system's media libraries, without
// decoding it: the frames of its video stream counted packet by packet. Only complete movies of the kind
// the renderer writes are taken: a file cut short (a fragment or a cluster missing its end, the index
// the writer puts last missing), a damaged frame, or another codec is refused with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/render/coded_movie_writer.h"

namespace host {

struct CodedMovieFacts {
  CodedMovieType type = CodedMovieType::Mp4;
  uint32_t frames = 0;
  int width = 0;
  int height = 0;
  double millisecondsPerFrame = 0;  // of the first frame; 0 when the file does not say
};

// By the first bytes: an MP4's "ftyp" box, a WebM's EBML header.
bool LooksLikeCodedMovie(const uint8_t* head, size_t size, CodedMovieType* type);

// False with the reason, which does not name the file.
bool ReadCodedMovie(const uint8_t* data, size_t size, CodedMovieFacts* facts, std::string* error);
bool ReadCodedMovieFile(const std::string& path, CodedMovieFacts* facts, std::string* error);

}  // namespace host
