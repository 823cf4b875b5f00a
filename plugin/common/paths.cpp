/*
 * Tests paths on disk and edits path texts in place. The variadic tests share one route:
 * FormattedKind fills the caller's local buffer, KindOf asks the file system, and the file and
 * folder tests then mask off the read-only part of the kind.
 */
#include "plugin/common/paths.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "plugin/common/file_dialogs.h"
#include "plugin/common/text_format.h"

namespace skelvane {

namespace fs = std::filesystem;

namespace {

constexpr int kKindFile = 1;
constexpr int kKindFolder = 3;
constexpr int kKindReadOnly = 4;

// A symbolic link is followed and counts as its target. A read-only file gives 1 + 4 = 5, a
// read-only folder 3 + 4 = 7.
int KindOf(const char* path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return 0;
  int kind = fs::is_directory(status) ? kKindFolder : kKindFile;
  constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Read-only means that owner, group and others all lack the write permission.
  if ((status.permissions() & writable) == fs::perms::none) kind += kKindReadOnly;
  return kind;
}

// The formatted path's kind; 0 for a path that does not fit.
int FormattedKind(const char* format, va_list args, char (&path)[kPathBufferSize]) {
  if (!FormatTextV(path, sizeof path, format, args)) return 0;
  return KindOf(path);
}

}  // namespace

int PathKind(const char* format, ...) {
  char path[kPathBufferSize];
  va_list args;
  va_start(args, format);
  int kind = FormattedKind(format, args, path);
  va_end(args);
  return kind;
}

bool IsExistingFile(const char* format, ...) {
  char path[kPathBufferSize];
  va_list args;
  va_start(args, format);
  int kind = FormattedKind(format, args, path);
  va_end(args);
  return (kind & ~kKindReadOnly) == kKindFile;
}

bool IsExistingFolder(const char* format, ...) {
  char path[kPathBufferSize];
  va_list args;
  va_start(args, format);
  int kind = FormattedKind(format, args, path);
  va_end(args);
  return (kind & ~kKindReadOnly) == kKindFolder;
}

uint32_t FileSizeOf(const char* format, ...) {
  char path[kPathBufferSize];
  va_list args;
  va_start(args, format);
  int kind = FormattedKind(format, args, path);
  va_end(args);
  // A path that did not fit has kind 0, so its cut text never reaches file_size.
  if ((kind & ~kKindReadOnly) != kKindFile) return 0;
  std::error_code error;
  uintmax_t size = fs::file_size(path, error);
  if (error) return 0;
  return static_cast<uint32_t>(size & 0xffffffffu);
}

void CutLastPathPart(char* text) {
  // "/scenes/a.txt" becomes "/scenes", but "/a.txt" becomes an empty text.
  char* last = std::strrchr(text, '/');
  if (last != nullptr) *last = '\0';
}

void SetTrailingBackslash(char* text, size_t capacity, bool on) {
  size_t length = std::strlen(text);
  if (length == 0) return;
  bool ends = text[length - 1] == '/';
  // Separator and terminator must both fit: with capacity 1024, length 1022 is extended and 1023
  // is not.
  if (on && !ends && length + 1 < capacity) {
    text[length] = '/';
    text[length + 1] = '\0';
  } else if (!on && ends && length > 1) {
    // The root keeps its separator: without it the folder would be empty.
    text[length - 1] = '\0';
  }
}

}  // namespace skelvane
