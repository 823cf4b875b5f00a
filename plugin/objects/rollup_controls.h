// Rollup controls made from the parameter tables, so that a spinner's range and step are the table's.
#pragma once

#include "host/sdk/param_map.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

// A spinner of the parameter's type, range and step; world distances measure in world units.
ParamUIDesc TableSpinner(const ParamDescription& param, int editId, int spinnerId);

}  // namespace skelvane
