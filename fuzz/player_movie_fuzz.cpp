// Any bytes as a movie the player's checker decodes: refused with a reason or decoded to pictures of the
// size it reports, never read or written past the bytes or the frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/player/movie_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::DecodedMovie movie;
  std::string error;
  if (host::DecodeMovie(data, size, true, &movie, &error)) {
    if (movie.frames < 1 || static_cast<int>(movie.pictures.size()) != movie.frames) std::abort();
    for (const auto& picture : movie.pictures)
      if (picture.size() != static_cast<size_t>(movie.width) * movie.height) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
