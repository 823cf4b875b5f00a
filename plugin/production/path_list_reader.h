// PathList.TXT read back as the batch rendering's work list: the movies it lists, with their frame counts,
// past comments the author may have added.
#pragma once

#include <cstdint>
#include <functional>

#include "plugin/common/text_file.h"

namespace skelvane {

struct PathListMovie {
  // Rebuilt from the numbers with a lower-case letter ("005R007" gives "005r007"), so that it names the
  // files that the path list writer made.
  char identifier[8] = {};
  char cameraName[32] = {};  // "CamR%03dto%03d" or "CamV%03dto%03d"
  int32_t frames = 0;        // above 0
};

enum class PathListEnd {
  EndOfFile,     // every listed movie was handed on
  Stopped,       // the caller asked to stop
  EofInComment,  // a "/*" comment was still open at the end of the file
};

// Reads white-space separated tokens: the first (the count) is ignored; a token beginning with ";" or
// "//" skips the rest of its line; "/*" opens a comment up to its matching "*/" (comments nest); any
// other token is a line number, followed by the movie identifier and the frame count, after which the
// rest of the line is skipped. A line whose identifier is not 7 characters of digits with r or v (either
// case) in the fourth place is skipped. Every movie with a frame count above 0 goes to movie, in file
// order, until it returns false.
PathListEnd ReadPathList(TextStream stream, const std::function<bool(const PathListMovie&)>& movie);

// The identifier's numbers and kind: exactly seven characters, digits but for r or v (either case) in the
// fourth place.
bool ParseMovieIdentifier(const char* text, bool* vista, int32_t* first, int32_t* second);

}  // namespace skelvane
