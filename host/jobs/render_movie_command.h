// `skelvane render-movie DIR ID`: one movie of a production prepared with `produce --until pathlist`,
// rendered by the plug-in's own batch rendering on the prepared scene, in a private project folder whose
// path list holds that movie alone, then moved whole into DIR/Img. Any number of these may run at once
// on one project, on one machine or many.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/hosting/command_line.h"

namespace host::app {

// The folder, under the project, of the private folders of the movies being rendered.
constexpr char kFarmWorkFolder[] = "Tmp/farm";

extern const char* const kRenderMovieUsage;

// args without the program's name, starting with "render-movie".
int RunRenderMovie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host::app
