// The program `skelvane`: its command line and what each command runs.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace host::app {

// args without the program's name, the command first (see CommandFirst). `in` is the script of
// `run -`. With showProgress (standard error is a terminal), renders show their progress on err.
// Returns the exit status.
int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               bool showProgress = false);

// The command line with the options written before the command moved behind it, so that
// `--plugins DIR run X` reads as `run X --plugins DIR`; args as they are when no command follows.
std::vector<std::string> CommandFirst(const std::vector<std::string>& args);

}  // namespace host::app
