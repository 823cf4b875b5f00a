#include "plugin/common/binary_file.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "plugin/common/file_dialogs.h"
#include "plugin/common/text_format.h"

namespace skelvane {

namespace {

// Descriptors index this table; closed slots are null and reused.
std::vector<std::FILE*>& OpenFiles() {
  static std::vector<std::FILE*> files;
  return files;
}

// Takes the lowest free slot: with 0, 1 and 2 handed out and 1 closed, the next file gets 1. A
// descriptor copied before its close may therefore name a different file later.
int AddFile(std::FILE* file) {
  std::vector<std::FILE*>& files = OpenFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] == nullptr) {
      files[i] = file;
      return static_cast<int>(i);
    }
  }
  files.push_back(file);
  return static_cast<int>(files.size() - 1);
}

std::FILE* FileOf(int descriptor) {
  std::vector<std::FILE*>& files = OpenFiles();
  if (descriptor < 0 || static_cast<size_t>(descriptor) >= files.size()) return nullptr;
  return files[descriptor];
}

// Formats the path into pathBuffer (through a local copy, so that pathBuffer may be a value).
bool FormatPath(const char* format, va_list args) {
  char path[kPathBufferSize];
  bool fitted = FormatTextV(path, sizeof path, format, args);
  // pathBuffer is overwritten even when the path is then refused for being cut or empty.
  CopyText(pathBuffer, sizeof pathBuffer, path);
  return fitted && path[0] != '\0';
}

}  // namespace

int OpenBinaryRead(int64_t* length, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool fitted = FormatPath(format, args);
  va_end(args);
  if (length != nullptr) *length = 0;
  if (!fitted) return -1;
  std::error_code error;
  if (!std::filesystem::is_regular_file(pathBuffer, error)) return -1;
  std::FILE* file = std::fopen(pathBuffer, "rb");
  if (file == nullptr) return -1;
  int descriptor = AddFile(file);
  if (length != nullptr) *length = BinaryFileLength(descriptor);
  return descriptor;
}

int CreateBinaryWrite(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool fitted = FormatPath(format, args);
  va_end(args);
  if (!fitted) return -1;
  std::FILE* file = std::fopen(pathBuffer, "wb");
  if (file == nullptr) return -1;
  return AddFile(file);
}

int ReadBytes(int descriptor, void* buffer, int count) {
  std::FILE* file = FileOf(descriptor);
  if (file == nullptr || count < 0) return -1;
  // A count below the one asked for means the end of the file or a read error; the result does not
  // tell which.
  return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), file));
}

int WriteBytes(int descriptor, const void* buffer, int count) {
  std::FILE* file = FileOf(descriptor);
  if (file == nullptr || count < 0) return -1;
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), file));
}

bool CloseBinary(int& descriptor) {
  std::FILE* file = FileOf(descriptor);
  bool closed = true;
  if (file != nullptr) {
    closed = std::fclose(file) == 0;
    // The slot is emptied even when fclose fails, because the stream may not be used after fclose
    // either way.
    OpenFiles()[descriptor] = nullptr;
  }
  descriptor = -1;
  return closed;
}

int64_t BinaryFileLength(int descriptor) {
  std::FILE* file = FileOf(descriptor);
  if (file == nullptr) return 0;
  long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file);
  // Puts the position back, so measuring in the middle of a read does not disturb it.
  if (std::fseek(file, position, SEEK_SET) != 0 || end < 0) return 0;
  return end;
}

}  // namespace skelvane
