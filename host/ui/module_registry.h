// Loaded modules: each handle names a file and the resources that came with it.
#pragma once

#include <string>

#include "host/sdk/resources.h"

namespace host {

// Makes the module known to the window system; the handle stays valid until it is unregistered.
ModuleHandle RegisterModule(const std::string& filePath, ResourceTable resources);
void UnregisterModule(ModuleHandle module);
bool IsRegisteredModule(ModuleHandle module);
// The module's resources, or null for an unknown handle.
const ResourceTable* ModuleResources(ModuleHandle module);

}  // namespace host
