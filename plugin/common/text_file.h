// Text files as streams: null means no file. Paths are formats with values; a path longer than 1023
// characters is refused.
#pragma once

#include <cstddef>
#include <cstdio>

namespace skelvane {

using TextStream = std::FILE*;

TextStream OpenTextRead(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Creates the file, or empties an existing one.
TextStream CreateTextWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Scans one item into target (capacity bytes, always terminated; a longer item is cut and its rest
// passed over). Formats: "%s" (the next white-space separated token) and "%[^\n]" (the rest of the line
// without its line feed, 0 when the line is empty). Returns the items stored (1), EOF at the end of the
// file, or -1 for a null stream, format or target, a zero capacity, or another format.
int ScanToken(TextStream stream, const char* format, char* target, size_t capacity);
template <size_t N>
int ScanToken(TextStream stream, const char* format, char (&target)[N]) {
  return ScanToken(stream, format, static_cast<char*>(target), N);
}

// Formats the text into pathBuffer (cut at 1023 characters) and writes exactly that text; values are
// written as they are, "%" included. Returns the bytes written, or -1 for a null stream or format or a
// failed write. A null stream is how an interrupted writer ignores further writes.
int WriteText(TextStream stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Closes the stream unless it is null and sets it to null. False when the close reported an error.
bool CloseText(TextStream& stream);

}  // namespace skelvane
