#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/hosting/out_of_memory.h"
#include "host/program/program.h"
#include "host/core/files_being_written.h"
#include "host/player/player_commands.h"

int main(int argc, char** argv) {
  // Ctrl-C or a kill while a scene, movie or export is written keeps the file that was there.
  host::RemoveUnfinishedFilesOnInterrupt();
  host::app::ReportOutOfMemoryAsError();
  const std::vector<std::string> args = host::app::CommandFirst(std::vector<std::string>(argv + 1, argv + argc));
  // The player's commands sit above the program's own layer; only the program's entry sees both.
  if (!args.empty() && args[0] == "play") return host::RunPlayCommand(args, std::cout, std::cerr);
  if (!args.empty() && args[0] == "check-paths") return host::RunCheckPathsCommand(args, std::cout, std::cerr);
  return host::app::RunProgram(args, std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
