// Path tests and path texts. A path argument is a format with values, formatted first; a path longer
// than 1023 characters is refused (nothing there), since a cut path would name another file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skelvane {

// 0 if nothing exists at the path; otherwise 1 for a file or 3 for a folder, plus 4 if it is read-only.
int PathKind(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An existing file that is not a folder.
bool IsExistingFile(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool IsExistingFolder(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The low 32 bits of an existing file's size; 0 for a folder or a missing path.
uint32_t FileSizeOf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Cuts the text at its last "/" (removing it and what follows); without one the text is unchanged.
void CutLastPathPart(char* text);
// With on, appends "/" unless the text ends with one (nothing when it would not fit capacity); without,
// removes a final "/". An empty text and the root "/" are left alone.
void SetTrailingBackslash(char* text, size_t capacity, bool on);
template <size_t N>
void SetTrailingBackslash(char (&text)[N], bool on) {
  SetTrailingBackslash(text, N, on);
}

}  // namespace skelvane
