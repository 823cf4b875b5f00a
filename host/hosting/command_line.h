// What every command of the program shares on its command line.
#pragma once

#include <string>
#include <vector>

namespace host {

// The exit status of every command of the program, as a Unix tool's.
enum ExitStatus : int {
  kExitDone = 0,       // the command did its work
  kExitFailed = 1,     // the system reported a failure (its message says why)
  kExitCannotRun = 2,  // a command line or script that cannot be run
};

}  // namespace host

namespace host::app {

// Whether a command's arguments ask for its usage (--help or -h anywhere among them).
inline bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

}  // namespace host::app
