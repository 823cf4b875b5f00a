// Any bytes as a hand-edited path list: the reader never overruns, ends, and hands on only movies whose
// identifier and camera name agree and whose frame count is above 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin/production/path_list_reader.h"

using namespace skelvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<char> bytes(data, data + size);
  TextStream stream = fmemopen(bytes.data(), size, "r");
  if (stream == nullptr) return 0;
  ReadPathList(stream, [](const PathListMovie& movie) {
    bool vista = false;
    int32_t first = 0, second = 0;
    if (movie.frames <= 0 || !ParseMovieIdentifier(movie.identifier, &vista, &first, &second)) std::abort();
    char name[32];
    std::snprintf(name, sizeof name, vista ? "CamV%03dto%03d" : "CamR%03dto%03d", first, second);
    if (std::strcmp(name, movie.cameraName) != 0 || movie.identifier[3] != (vista ? 'v' : 'r')) std::abort();
    return true;
  });
  CloseText(stream);
  return 0;
}
