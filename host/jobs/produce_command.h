// `skelvane produce`: the main job. Plays an author at the host with the automatic operator, pressing the
// plug-in's own panel buttons in the order an author would: the settings dialog, the scene text file,
// every camera, Check All, the path list with its camera path files, the movies.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/hosting/command_line.h"

namespace host::app {

// args without the program's name, starting with "produce". Message boxes and results go to out,
// progress and the program's own diagnostics to err: with showProgress (err is a terminal) the rendering
// as one line rewritten in place, else a line per movie.
int RunProduce(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress = false);

}  // namespace host::app
