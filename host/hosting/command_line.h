// What every command of the program shares on its command line.
#pragma once

#include <string>
#include <vector>

namespace host::app {

// Whether a command's arguments ask for its usage (--help or -h anywhere among them).
bool AsksForHelp(const std::vector<std::string>& args);

}  // namespace host::app
