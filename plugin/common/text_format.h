// printf-style formatting into fixed buffers that never writes past them.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace skelvane {

// Formats into buffer (size bytes, always terminated when size > 0). True when the whole text fitted;
// a longer text is cut at size - 1 characters. A null format gives an empty text and false.
bool FormatTextV(char* buffer, size_t size, const char* format, va_list args);
bool FormatText(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Copies at most size - 1 bytes of source and a terminator; true when nothing was cut.
bool CopyText(char* buffer, size_t size, const char* source);

}  // namespace skelvane
