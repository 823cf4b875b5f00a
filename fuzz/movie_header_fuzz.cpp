// Any bytes as a movie file's head: the header reader refuses or reads without looking past the bytes it
// was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/render/movie_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::MovieHeader header;
  std::string error;
  const size_t head = size < host::kMovieHeadBytes ? size : host::kMovieHeadBytes;
  if (host::ParseMovieHeader(data, head, size, &header, &error)) {
    if (header.fileSize != size || header.width == 0) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
