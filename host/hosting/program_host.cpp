/*
 * Brings up the plug-in, the host and the renderer in the order they depend on each other, and
 * takes them down in reverse. Start returns null at the first failure, and the destructor then
 * clears whatever was made.
 */
#include "host/hosting/program_host.h"

#include <filesystem>

#include "host/ui/command_panel.h"
#include "host/ui/window_registry.h"

namespace host::app {

namespace fs = std::filesystem;

// Linux's link to the running executable; if it cannot be read, the current folder stands in.
std::string ProgramFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

std::unique_ptr<ProgramHost> ProgramHost::Start(const std::string& pluginFolder, std::ostream& err) {
  std::unique_ptr<ProgramHost> program(new ProgramHost());
  const std::string modulePath = (fs::path(pluginFolder) / kPluginModuleFileName).string();
  std::string why;
  program->plugin_ = PluginModule::Load(modulePath, &why);
  if (!program->plugin_) {
    err << "skelvane: cannot load the plug-in module \"" << modulePath << "\": " << why << "\n";
    return nullptr;
  }
  // The host is made and installed before the renderer, which is built on it, and before the
  // classes are registered in it.
  program->host_ = std::make_unique<Host>();
  program->installed_ = std::make_unique<ScopedHost>(program->host_.get());
  program->host_->SetMainWindow(MainWindow());
  program->renderer_ = std::make_unique<HostRenderer>(*program->host_);
  if (!program->plugin_->RegisterClasses(*program->host_, &why)) {
    err << "skelvane: cannot register the plug-in module \"" << modulePath << "\": " << why << "\n";
    return nullptr;
  }
  return program;
}

// Panels go first, while the host and the module's code are still there. The plug-in goes last,
// since unloading it takes away the code behind its classes.
ProgramHost::~ProgramHost() {
  Panels().CloseAll();
  renderer_.reset();
  installed_.reset();
  host_.reset();
  plugin_.reset();
}

}  // namespace host::app
