#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/core/files_being_written.h"
#include "host/hosting/out_of_memory.h"
#include "host/program/program.h"

int main(int argc, char** argv) {
  // Ctrl-C or a kill while a scene, movie or export is written keeps the file that was there.
  host::RemoveUnfinishedFilesOnInterrupt();
  host::app::ReportOutOfMemoryAsError();
  const std::vector<std::string> args = host::app::CommandFirst(std::vector<std::string>(argv + 1, argv + argc));
  return host::app::RunProgram(args, std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
