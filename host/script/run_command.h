// `skelvane run SCRIPT`: a host script run on the host as the program sets it up (the plug-in module loaded
// from its folder); what the script shows goes to standard output as its transcript.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace host::app {

extern const char* const kRunUsage;

// args without the program's name, starting with "run". `in` is the script of `run -`. With showProgress
// (standard error is a terminal), renders show their progress on err.
int RunScriptCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                     bool showProgress = false);

}  // namespace host::app
