#include "host/render/media_libraries.h"

#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace host {

void SetUpMediaLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_QUIET);
    // A damaged movie's tables can ask the demuxers for gigabytes at once; no movie of ours needs a block
    // near this, so such a file fails as out of memory instead of taking the machine's.
    av_max_alloc(kLargestMediaBlock);
  });
}

std::string MediaErrorText(int status) {
  if (status >= 0) return "the file could not be written";
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(status, text, sizeof text);
  return text;
}

std::string OutOfMemoryText() { return "Not enough memory for the movie's encoder"; }

}  // namespace host
