// What a test host prints of the plug-in's own state, as `NAME VALUE` lines: the settings record, and the
// links and state of a Rail or Vista Point that no parameter block shows.
#pragma once

#include <string>
#include <vector>

#include "host/sdk/object.h"
#include "plugin/settings/settings.h"

namespace skelvane {

// One line per field by the record's field names, numbers with "%.9g", texts in double quotes; the Rails'
// cross-section as its name, point count, the points in use and its texture length.
std::vector<std::string> DumpSettings(const Settings& settings);

// For a Rail or Vista Point beneath any wrapping layers: `link SLOT NAME` for each named slot, `valid
// yes|no`, `frames N`, and for a Vista Point `exits A B C D`. Nothing for any other object.
std::vector<std::string> DumpObjectState(Object* object);

}  // namespace skelvane
