// The program's commands of the player: `skelvane play DIR` serves a production to the browser,
// `skelvane check-paths DIR` checks its branch graph.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// args from the command's name on ("play", "DIR", ...). Return the exit status: 0 done, 1 the system
// reported a failure, 2 a command line that cannot be run.
int RunPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCheckPathsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kCheckPathsUsage;

}  // namespace host
