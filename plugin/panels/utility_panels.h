// The two utility classes "Skelvane Modeling" and "Skelvane Rendering": one static utility object each,
// which shows the panel's rollup page of buttons while the host has the utility open.
#pragma once

#include "host/sdk/object.h"

namespace skelvane {

constexpr const char* kUtilityCategory = "Tessaly Tools";
constexpr Class_ID MODELING_UTILITY_CLASS_ID(0x4ec51707, 0x2cdd55fc);
constexpr Class_ID RENDERING_UTILITY_CLASS_ID(0x7bc67c3a, 0x768153b5);

// Each is one static object for the life of the plug-in; its Create gives the same utility every time.
ClassDesc* ModelingUtilityClassDesc();
ClassDesc* RenderingUtilityClassDesc();

}  // namespace skelvane
