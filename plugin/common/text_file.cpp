/*
 * Opens, scans, writes and closes text files as C stdio streams. The two open calls format their
 * path into the shared pathBuffer, and WriteText sends its text through that same buffer, so a
 * path left there lasts only until the next open or write. A failed open travels on as a null
 * stream, which the scan and write calls answer with -1 and CloseText accepts.
 */
#include "plugin/common/text_file.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "plugin/common/file_dialogs.h"
#include "plugin/common/text_format.h"

namespace skelvane {

namespace {

bool FormatPath(const char* format, va_list args) {
  // The text is built in a local buffer first, because a value among the arguments may itself
  // point into pathBuffer.
  char path[kPathBufferSize];
  bool fitted = FormatTextV(path, sizeof path, format, args);
  CopyText(pathBuffer, sizeof pathBuffer, path);
  return fitted && path[0] != '\0';
}

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads characters until stop says so (that character is put back), keeping what fits.
template <typename Stop>
void ReadItem(TextStream stream, int first, char* target, size_t capacity, Stop stop) {
  size_t length = 0;
  int c = first;
  while (c != EOF && !stop(c)) {
    // One byte stays free for the terminator: with capacity 4, "abcdef" is stored as "abc" while
    // all six characters are consumed.
    if (length + 1 < capacity) target[length++] = static_cast<char>(c);
    c = std::getc(stream);
  }
  if (c != EOF) std::ungetc(c, stream);
  target[length] = '\0';
}

}  // namespace

TextStream OpenTextRead(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool fitted = FormatPath(format, args);
  va_end(args);
  if (!fitted) return nullptr;
  std::error_code error;
  // Only a regular file: a folder reads as nothing, a device or a fifo endlessly or never.
  if (!std::filesystem::is_regular_file(pathBuffer, error)) return nullptr;
  return std::fopen(pathBuffer, "r");
}

TextStream CreateTextWrite(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool fitted = FormatPath(format, args);
  va_end(args);
  if (!fitted) return nullptr;
  return std::fopen(pathBuffer, "w");
}

int ScanToken(TextStream stream, const char* format, char* target, size_t capacity) {
  if (stream == nullptr || format == nullptr || target == nullptr || capacity == 0) return -1;
  if (std::strcmp(format, "%s") == 0) {
    int c = std::getc(stream);
    while (c != EOF && IsSpace(c)) c = std::getc(stream);
    if (c == EOF) return EOF;
    ReadItem(stream, c, target, capacity, IsSpace);
    return 1;
  }
  if (std::strcmp(format, "%[^\n]") == 0) {
    int c = std::getc(stream);
    if (c == EOF) return EOF;
    if (c == '\n') {
      // The line feed stays in the stream, so repeating this format returns 0 again; a "%s" scan
      // skips it as white space.
      std::ungetc(c, stream);
      return 0;
    }
    ReadItem(stream, c, target, capacity, [](int ch) { return ch == '\n'; });
    return 1;
  }
  return -1;
}

int WriteText(TextStream stream, const char* format, ...) {
  if (stream == nullptr || format == nullptr) return -1;
  char line[kPathBufferSize];
  va_list args;
  va_start(args, format);
  // A longer line is never expected; it is written cut rather than past the buffer.
  FormatTextV(line, sizeof line, format, args);
  va_end(args);
  CopyText(pathBuffer, sizeof pathBuffer, line);
  size_t length = std::strlen(pathBuffer);
  size_t written = std::fwrite(pathBuffer, 1, length, stream);
  if (written != length) return -1;
  return static_cast<int>(written);
}

bool CloseText(TextStream& stream) {
  bool closed = true;
  // fclose flushes what is still buffered, so a failed write may show up only here.
  if (stream != nullptr) closed = std::fclose(stream) == 0;
  stream = nullptr;
  return closed;
}

}  // namespace skelvane
