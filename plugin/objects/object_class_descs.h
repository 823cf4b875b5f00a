// The class descriptors of the four object classes, through which the host makes their objects.
#pragma once

#include "host/sdk/object.h"

namespace skelvane {

constexpr const char* kObjectCategory = "Skelvane Objects";

// Each is one static object for the life of the plug-in.
ClassDesc* GateClassDesc();
ClassDesc* PassClassDesc();
ClassDesc* RailClassDesc();
ClassDesc* VistaPointClassDesc();

}  // namespace skelvane
