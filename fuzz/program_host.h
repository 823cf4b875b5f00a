// A host set up as the program sets up its own: the main window, the renderer and every object class the
// program knows (the host's, the meshes', the plug-in module's), so that fuzzed input reaches all of them.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/host_interface.h"
#include "host/hosting/plugin_module.h"
#include "host/hosting/program_host.h"
#include "host/render/host_renderer.h"
#include "host/ui/command_panel.h"
#include "host/ui/window_registry.h"

namespace fuzzing {

// The folder of the module's copy, where the plug-in keeps its settings.
inline const std::filesystem::path& PluginFolder() {
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/skelvane_fuzz_plugin.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// The built module, copied and loaded once for the whole run: an instrumented module that came and went
// with each input would take its coverage counters with it.
inline const host::app::PluginModule& Plugin() {
  static const std::unique_ptr<host::app::PluginModule> plugin = [] {
    const std::filesystem::path copy = PluginFolder() / host::app::kPluginModuleFileName;
    std::filesystem::copy_file(std::filesystem::path(SKELVANE_BINARY_DIR) / host::app::kPluginModuleFileName, copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::string why;
    std::unique_ptr<host::app::PluginModule> loaded = host::app::PluginModule::Load(copy.string(), &why);
    if (!loaded) {
      std::fprintf(stderr, "cannot load the plug-in module %s: %s\n", copy.c_str(), why.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *plugin;
}

class ProgramHost {
 public:
  ProgramHost() {
    host.SetMainWindow(host::MainWindow());
    renderer.Options().threads = 1;
    renderer.Options().waitForOtherThreads = std::chrono::milliseconds(0);
    std::string why;
    if (!Plugin().RegisterClasses(host, &why)) std::abort();
  }
  // The panels close before the scene whose objects they show.
  ~ProgramHost() { host::Panels().CloseAll(); }
  ProgramHost(const ProgramHost&) = delete;
  ProgramHost& operator=(const ProgramHost&) = delete;

  host::Host host;
  host::ScopedHost installed{&host};
  host::HostRenderer renderer{host};
};

}  // namespace fuzzing
