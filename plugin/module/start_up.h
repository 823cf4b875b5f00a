// The plug-in's start-up, run once by the library entry point: the module handle, the host's and the
// system's controls, the plug-in folder, the settings from that folder and the busy cursor.
#pragma once

#include <string>

#include "host/sdk/resources.h"

namespace skelvane {

// The folder of a module file: the path cut at its last "/", with a "/" at its end ("/" for a file at the
// root); held whole, whatever its length. A path without any "/" gives the empty text (no folder known).
std::string FolderOfModuleFile(const std::string& modulePath);

// Every call stores the module handle; only the first one runs the start-up. Always true.
bool RunLibraryEntry(ModuleHandle module, unsigned reason, void* reserved);

}  // namespace skelvane
