// The host as the program runs it: the plug-in module loaded from its folder, a fresh scene with the
// window system's main window and the renderer, the module's classes registered.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "host/core/host_interface.h"
#include "host/hosting/plugin_module.h"
#include "host/render/host_renderer.h"

namespace host::app {

// The plug-in module's file in the plug-in folder; the plug-in keeps its settings beside it.
constexpr const char* kPluginModuleFileName = "skelvane_plugin.so";

// The folder the program's own file is in: the default plug-in folder.
std::string ProgramFolder();

class ProgramHost {
 public:
  // Null, after a "skelvane: ..." line on err, when the module cannot be loaded or registered.
  static std::unique_ptr<ProgramHost> Start(const std::string& pluginFolder, std::ostream& err);
  // The panels close and the scene goes before the module that made its objects.
  ~ProgramHost();
  ProgramHost(const ProgramHost&) = delete;
  ProgramHost& operator=(const ProgramHost&) = delete;

  Host& GetHost() { return *host_; }
  HostRenderer& Renderer() { return *renderer_; }
  const PluginModule& Plugin() const { return *plugin_; }

 private:
  ProgramHost() = default;

  std::unique_ptr<PluginModule> plugin_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<ScopedHost> installed_;
  std::unique_ptr<HostRenderer> renderer_;
};

}  // namespace host::app
