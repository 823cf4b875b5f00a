// Any text as PathList.TXT: the reader and the graph check take it without reading past it, and every
// movie they list has an identifier and its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/jobs/path_list.h"
#include "host/player/path_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::PathListReading reading = host::ReadPathList(text);
  for (const host::PathMovie& m : reading.movies)
    if (!host::IsMovieIdentifier(m.id) || m.line < 1) std::abort();
  for (const host::PathFinding& f : host::CheckPathGraph(reading))
    if (f.text.empty()) std::abort();
  return 0;
}
