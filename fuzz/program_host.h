// A host set up as the program sets up its own: the main window, the renderer and every object class the
// program knows (the host's, the meshes', the plug-in's), so that fuzzed input reaches all of them.
#pragma once

#include <string>

#include "host/app/plugin_objects.h"
#include "host/core/host_interface.h"
#include "host/render/host_renderer.h"
#include "host/ui/command_panel.h"
#include "host/ui/module_registry.h"
#include "host/ui/window_registry.h"
#include "plugin/resources/plugin_resources.h"

namespace fuzzing {

class ProgramHost {
 public:
  // The plug-in keeps its settings beside its module: in pluginFolder.
  explicit ProgramHost(const std::string& pluginFolder) {
    host.SetMainWindow(host::MainWindow());
    renderer.Options().threads = 1;
    renderer.Options().waitForOtherThreads = std::chrono::milliseconds(0);
    static const ModuleHandle plugin =
        host::RegisterModule(pluginFolder + "/skelvane_plugin.so", skelvane::PluginResources());
    host::app::InstallPluginObjects(host, plugin);
  }
  ~ProgramHost() { host::Panels().CloseAll(); }
  ProgramHost(const ProgramHost&) = delete;
  ProgramHost& operator=(const ProgramHost&) = delete;

  host::Host host;
  host::ScopedHost installed{&host};
  host::HostRenderer renderer{host};
};

}  // namespace fuzzing
