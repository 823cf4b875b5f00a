// Any bytes as an MP4 or WebM movie: the reader refuses them with a reason or reads a movie of some size
// and frames, never looking outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/render/coded_movie_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::CodedMovieFacts facts;
  std::string error;
  if (host::ReadCodedMovie(data, size, &facts, &error)) {
    if (facts.frames == 0 || facts.width <= 0 || facts.height <= 0) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
