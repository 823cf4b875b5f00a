#include <iostream>
#include <string>
#include <vector>

#include "host/app/program.h"
#include "host/core/files_being_written.h"

int main(int argc, char** argv) {
  // Ctrl-C or a kill while a scene, movie or export is written keeps the file that was there.
  host::RemoveUnfinishedFilesOnInterrupt();
  std::vector<std::string> args(argv + 1, argv + argc);
  return host::app::RunProgram(args, std::cout, std::cerr);
}
