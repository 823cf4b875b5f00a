// The checker of a production's branch graph: reads PathList.TXT as the player does and finds what would
// stop a route (faults) or what a network may well have but an author should know of (notes).
#pragma once

#include <string>
#include <vector>

#include "host/app/path_list.h"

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

// The movie file a line plays, relative to the project folder ("Img/005r007.flc"): the first of .flc, .fli,
// .avi, .mp4 and .webm that exists, under the identifier as written and then as links name it; empty when none exists.
std::vector<std::string> MovieFileCandidates(const PathMovie& movie);
std::string FindMovieFile(const std::string& projectFolder, const PathMovie& movie);

// Checks the reading alone (the graph) or with the movie files of the project folder.
std::vector<PathFinding> CheckPathGraph(const PathListReading& reading);
PathCheck CheckProject(const std::string& projectFolder);

// "PathList.TXT:12: fault: ..." lines.
std::string FormatFinding(const std::string& fileName, const PathFinding& finding);

}  // namespace host
