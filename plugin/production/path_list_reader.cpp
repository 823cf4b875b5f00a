#include "plugin/production/path_list_reader.h"

#include <cstdio>
#include <cstring>

#include "plugin/common/leading_number.h"

namespace skelvane {

namespace {

// Longer than any token the reader tells apart, so that a cut token is never taken for one.
constexpr size_t kTokenSize = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipRestOfLine(TextStream stream) {
  char rest[kTokenSize];
  ScanToken(stream, "%[^\n]", rest);
}

// Drops tokens up to the "*/" that closes the comment just opened; false at the end of the file.
bool SkipComment(TextStream stream) {
  char token[kTokenSize];
  int depth = 1;
  while (depth > 0) {
    if (ScanToken(stream, "%s", token) != 1) return false;
    if (std::strcmp(token, "/*") == 0) {
      ++depth;
    } else if (std::strcmp(token, "*/") == 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

bool ParseMovieIdentifier(const char* text, bool* vista, int32_t* first, int32_t* second) {
  if (text == nullptr || std::strlen(text) != 7) return false;
  for (int i : {0, 1, 2, 4, 5, 6})
    if (!IsDigit(text[i])) return false;
  const char letter = text[3];
  if (letter != 'r' && letter != 'R' && letter != 'v' && letter != 'V') return false;
  *vista = letter == 'v' || letter == 'V';
  *first = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
  *second = (text[4] - '0') * 100 + (text[5] - '0') * 10 + (text[6] - '0');
  return true;
}

PathListEnd ReadPathList(TextStream stream, const std::function<bool(const PathListMovie&)>& movie) {
  char token[kTokenSize];
  if (ScanToken(stream, "%s", token) != 1) return PathListEnd::EndOfFile;  // the count
  while (ScanToken(stream, "%s", token) == 1) {
    if (token[0] == ';' || std::strncmp(token, "//", 2) == 0) {
      SkipRestOfLine(stream);
      continue;
    }
    if (std::strcmp(token, "/*") == 0) {
      if (!SkipComment(stream)) return PathListEnd::EofInComment;
      continue;
    }
    // The token was the line number; the identifier follows.
    if (ScanToken(stream, "%s", token) != 1) break;
    bool vista = false;
    int32_t first = 0, second = 0;
    if (!ParseMovieIdentifier(token, &vista, &first, &second)) {
      SkipRestOfLine(stream);
      continue;
    }
    PathListMovie listed;
    std::snprintf(listed.identifier, sizeof listed.identifier, "%03d%c%03d", first, vista ? 'v' : 'r', second);
    std::snprintf(listed.cameraName, sizeof listed.cameraName, vista ? "CamV%03dto%03d" : "CamR%03dto%03d", first,
                  second);
    if (ScanToken(stream, "%s", token) != 1) break;
    listed.frames = ParseLeadingInt(token);
    SkipRestOfLine(stream);
    if (listed.frames > 0 && !movie(listed)) return PathListEnd::Stopped;
  }
  return PathListEnd::EndOfFile;
}

}  // namespace skelvane
