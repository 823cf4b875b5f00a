// `skelvane farm DIR --engine local|parallel|slurm`: the movies of a prepared production that are still
// missing, handed to an engine that render farms already run, one job (`skelvane render-movie`) per movie.
// The farm keeps no state of its own: what is done is what DIR/Img holds complete.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/hosting/command_line.h"

namespace host::app {

// args without the program's name, starting with "farm".
int RunFarm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host::app
