#include "plugin/production/movie_file_check.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/sdk/interface.h"
#include "plugin/common/binary_file.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/common/paths.h"
#include "plugin/common/text_compare.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

namespace {

// Low byte first. Each byte is widened to unsigned before the shift, so a high top byte can't
// overflow a signed int.
uint32_t Unsigned32At(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Unsigned16At(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

bool AcceptableMovie(const char* path, int64_t expectedFrames) {
  std::error_code error;
  if (!IsExistingFile("%s", path)) return false;
  // The whole size: a file past 4 GiB cannot be the size its header tells.
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0) return false;
  // A movie whose header does not count its frames is counted by the host's media libraries.
  if (EndsWithText(path, ".MP4", false) || EndsWithText(path, ".WEBM", false)) {
    int64_t frames = 0;
    HostInterface* host = GetCOREInterface();
    return host && host->CountMovieFrames(path, &frames) && frames == expectedFrames;
  }
  const bool flc = EndsWithText(path, ".FLC", false);
  const bool fli = EndsWithText(path, ".FLI", false);
  if (!flc && !fli) return true;

  uint8_t header[kFlicHeaderCheckedBytes];
  int64_t length = 0;
  int file = OpenBinaryRead(&length, "%s", path);
  if (file == -1) return false;
  // A file shorter than the header is no movie.
  const bool read = ReadBytes(file, header, sizeof header) == static_cast<int>(sizeof header);
  CloseBinary(file);
  if (!read) return false;
  return Unsigned32At(header) == size && Unsigned16At(header + 4) == (flc ? kFlcType : kFliType) &&
         Unsigned16At(header + 6) == expectedFrames;
}

// An AVI tells its size past the first 8 bytes and its frame count in the main header.
bool WholeAvi(const char* path, int64_t expectedFrames) {
  constexpr int kAviHeadBytes = 52;
  constexpr int kTotalFramesAt = 48;
  uint8_t head[kAviHeadBytes];
  int64_t length = 0;
  int file = OpenBinaryRead(&length, "%s", path);
  if (file == -1) return false;
  const bool read = ReadBytes(file, head, sizeof head) == static_cast<int>(sizeof head);
  CloseBinary(file);
  if (!read || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "AVI LIST", 8) != 0 ||
      std::memcmp(head + 20, "hdrlavih", 8) != 0)
    return false;
  return static_cast<int64_t>(Unsigned32At(head + 4)) + 8 == length &&
         Unsigned32At(head + kTotalFramesAt) == expectedFrames;
}

}  // namespace

bool IsWholeMovie(const char* path, int64_t expectedFrames) {
  if (!AcceptableMovie(path, expectedFrames)) return false;
  return !EndsWithText(path, ".AVI", false) || WholeAvi(path, expectedFrames);
}

bool ValidateMovieFile(const char* path, int64_t expectedFrames) {
  if (AcceptableMovie(path, expectedFrames)) return true;
  // Deletion is tried only after a yes, and the second message appears only if it fails.
  if (ShowMessage(HostMainWindow(), kMessageQuestion, LoadText(kTextMovieFileInvalid), path) == IDYES &&
      !DeleteFileWithRetry(path))
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantDeleteFile), path);
  return false;
}

bool DeleteFileWithRetry(const char* path) {
  if (!IsExistingFile("%s", path)) return true;
  StatusPrompt prompt(LoadText(kTextDeletingFile));
  // With the pauses, a file that stays locked holds the caller for nearly 17 minutes before false
  // is returned.
  for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
    std::error_code error;
    // Gone without an error counts, even when another program took it away first.
    std::filesystem::remove(path, error);
    if (!error) return true;
    Sleep(kDeletePauseMilliseconds);
  }
  return false;
}

}  // namespace skelvane
