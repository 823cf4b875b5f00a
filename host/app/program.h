// The program `skelvane`: its command line and what each command runs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host::app {

// The plug-in module's file in the plug-in folder; the plug-in keeps its settings beside it.
constexpr const char* kPluginModuleFileName = "skelvane_plugin.so";

// args without the program's name. Returns the exit status.
int RunProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host::app
