/*
 * Formats and copies text into fixed buffers, with a result that tells whole text from cut text.
 * FormatText only gathers its arguments for FormatTextV.
 */
#include "plugin/common/text_format.h"

#include <cstdio>
#include <cstring>

namespace skelvane {

bool FormatTextV(char* buffer, size_t size, const char* format, va_list args) {
  if (size == 0) return false;
  buffer[0] = '\0';
  if (format == nullptr) return false;
  int needed = std::vsnprintf(buffer, size, format, args);
  if (needed < 0) {
    buffer[0] = '\0';
    return false;
  }
  // vsnprintf returns the full length without the terminator: 1023 fits 1024 bytes, 1024 does not.
  return static_cast<size_t>(needed) < size;
}

bool FormatText(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool fitted = FormatTextV(buffer, size, format, args);
  va_end(args);
  return fitted;
}

bool CopyText(char* buffer, size_t size, const char* source) {
  if (size == 0) return false;
  if (source == nullptr) source = "";
  size_t length = std::strlen(source);
  bool fits = length < size;
  size_t count = fits ? length : size - 1;
  // memmove allows source and buffer to overlap.
  std::memmove(buffer, source, count);
  buffer[count] = '\0';
  return fits;
}

}  // namespace skelvane
