// The branch graph of a production as the program's commands, the player and the checker read it from
// PathList.TXT: one movie per line with its length, its links at start and end, and the movies the viewer
// may branch into at its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// "+" or "-" and what it links to: an identifier, "*" (the movie itself) or "Exit".
struct PathLink {
  char sign = '+';
  std::string target;
};

struct PathBranch {
  int share = 0;       // percent
  std::string target;  // an identifier or "Exit"; empty for the approach form "1 0"
};

struct PathMovie {
  int line = 0;             // of the file, counted from 1
  std::string id;           // as written
  std::string key;          // the identifier with a lower-case r or v: what links and branches match
  int frames = 0;           // as the line says; the rendered movie holds frames + 1
  bool framesRead = false;  // false: the count was no number, the movie counts as 0 frames
  // The branch part; hasBranches is false when the line stops short of it.
  bool hasBranches = false;
  PathLink start, end;
  char kind = 'N';  // N after a rail or approach movie, V after a vista movie
  std::string left, forward, right;
  int branchCount = 0;
  std::vector<PathBranch> branches;   // as listed after the count
  bool mustChoose = false;            // the approach form "1 0": no share, the viewer chooses
  std::vector<std::string> problems;  // what the line gets wrong, as read
};

struct PathListReading {
  std::vector<PathMovie> movies;  // in the file's order
  // Lines that hold no movie (no identifier where one belongs); their numbers and what was there.
  std::vector<std::pair<int, std::string>> skipped;
  int unclosedCommentLine = 0;  // where a "/*" opened that the file never closes (reading stops there)
};

// An identifier: seven characters, three digits, r or v (either case), three digits.
bool IsMovieIdentifier(std::string_view text);
// The identifier with its letter in lower case, as links and branches name it.
std::string MovieKey(std::string_view id);

// Reads the text as the batch rendering does: white-space separated tokens, the first (the count) ignored;
// ";" or "//" at the start of a token skips its line, "/*" ... "*/" nest; then per line a line number, an
// identifier and a frame count. The rest of a movie's line is its links and branches.
PathListReading ReadPathList(std::string_view text);

}  // namespace host
