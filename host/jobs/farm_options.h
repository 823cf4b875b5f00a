// The command line of `skelvane farm`: which production, on which engine, with how many job slots.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace host::app {

enum class FarmEngine { Local, Parallel, Slurm };

struct FarmOptions {
  std::string project;
  FarmEngine engine = FarmEngine::Local;
  int jobs = 0;  // 0: one per processor (local, parallel); no limit of our own (slurm)
  bool print = false;
  bool wait = false;
  std::string partition, time;  // slurm
  std::string sshLoginFile;     // parallel
  std::string pluginFolder;     // empty: the program's folder
};

extern const char* const kFarmUsage;

// args without the program's name, starting with "farm". Nothing, after a "skelvane: ..." line on err,
// for a command line that cannot be run.
std::optional<FarmOptions> ParseFarmOptions(const std::vector<std::string>& args, std::ostream& err);

}  // namespace host::app
