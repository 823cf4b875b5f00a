// The plug-in's settings record as `NAME VALUE` lines, names as the record's fields.
#pragma once

#include <string>
#include <vector>

#include "plugin/settings/settings.h"

namespace host::app {

// Texts in double quotes; the Rails' cross-section as its name, point count, the points in use and
// its texture length.
std::vector<std::string> DumpSettings(const skelvane::Settings& settings);

}  // namespace host::app
