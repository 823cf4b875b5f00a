#include "host/render/media_libraries.h"

#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace host {

void QuietMediaLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string MediaErrorText(int status) {
  if (status >= 0) return "the file could not be written";
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(status, text, sizeof text);
  return text;
}

std::string OutOfMemoryText() { return "Not enough memory for the movie's encoder"; }

}  // namespace host
