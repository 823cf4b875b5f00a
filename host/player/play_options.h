// The command line of `skelvane play`: which project folder, on which port, and whether to open a browser.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace host {

struct PlayOptions {
  std::string folder;  // the project folder
  int port = 0;        // 0: a free one
  bool open = false;   // open the page in the desktop's browser
};

extern const char* const kPlayUsage;

// args without the program's name, starting with "play". Nothing, after a "skelvane: ..." line and the
// usage on err, for a command line that cannot be run.
std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args, std::ostream& err);

}  // namespace host
