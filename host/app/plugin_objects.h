// The plug-in's object classes as the program knows them, until the plug-in registers itself.
#pragma once

#include "host/core/host_interface.h"
#include "host/sdk/resources.h"

namespace host::app {

// The module's resources are the plug-in's; the host knows the four object classes.
void InstallPluginObjects(Host& host, ModuleHandle module);

}  // namespace host::app
