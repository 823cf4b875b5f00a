// The checker of a production's branch graph: reads PathList.TXT as the player does and finds what would
// stop a route (faults) or what a network may well have but an author should know of (notes).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/jobs/path_list.h"

namespace host {

struct PathFinding {
  int line = 0;  // of PathList.TXT; 0 for the file as a whole
  bool fault = true;
  std::string text;
};

struct PathCheck {
  bool readable = false;
  std::string error;  // why the file could not be read
  PathListReading reading;
  std::vector<PathFinding> findings;  // by line, faults and notes mixed

  int Faults() const;
  int Notes() const;
};

// The movie files of a project's Img folder, relative to the project folder ("Img/005r007.FLC") and sorted:
// every file whose type is .flc, .fli, .avi, .mp4 or .webm in any case.
struct MovieFiles {
  std::vector<std::string> names;
  std::map<std::string, std::string> byLowerType;  // a name with its type in lower case -> the name
};
MovieFiles ListMovieFiles(const std::string& projectFolder);
// The movie file a line plays: the first of .flc, .fli, .avi, .mp4 and .webm (in that case, else in any case) under the
// identifier as written and then as links name it; empty when none is there.
std::string FindMovieFile(const MovieFiles& files, const PathMovie& movie);

// Checks the reading alone (the graph) or with the movie files of the project folder.
std::vector<PathFinding> CheckPathGraph(const PathListReading& reading);
PathCheck CheckProject(const std::string& projectFolder);

// "PathList.TXT:12: fault: ..." lines.
std::string FormatFinding(const std::string& fileName, const PathFinding& finding);

}  // namespace host
