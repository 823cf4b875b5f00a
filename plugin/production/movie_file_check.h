// The checks of a rendered movie file and the deletion that waits for another program to let go of a file.
#pragma once

#include <cstdint>

namespace skelvane {

// A FLIC header begins with these: the file's size, its type, its frame count.
constexpr int kFlicHeaderCheckedBytes = 8;
constexpr uint16_t kFlcType = 0xAF12;
constexpr uint16_t kFliType = 0xAF11;

// A file of some size; a .flc or .fli (either case) must also tell its own size, its type and
// expectedFrames in its header, and a .mp4 or .webm hold expectedFrames as the host counts them.
// Otherwise asks whether to delete it, and gives false either way.
bool ValidateMovieFile(const char* path, int64_t expectedFrames);

// Whether the file at path is a whole movie of expectedFrames frames, without asking anything: what
// ValidateMovieFile takes and, for an .avi, a RIFF size that is the file's and a header of that many frames.
bool IsWholeMovie(const char* path, int64_t expectedFrames);

// True when no file is at path, or once it was deleted; a failed deletion is tried again, 1000 times in
// all, a second apart (as long as the host lets a pause be), under the "Deleting file..." prompt.
bool DeleteFileWithRetry(const char* path);

constexpr int kDeleteTries = 1000;
constexpr unsigned kDeletePauseMilliseconds = 1000;

}  // namespace skelvane
