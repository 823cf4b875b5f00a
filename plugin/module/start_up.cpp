#include "plugin/module/start_up.h"

#include "host/sdk/window.h"
#include "plugin/common/load_text.h"
#include "plugin/settings/settings_file.h"

namespace skelvane {

namespace {

bool started = false;

}  // namespace

std::string FolderOfModuleFile(const std::string& modulePath) {
  size_t last = modulePath.rfind('/');
  if (last == std::string::npos) return "";
  std::string folder = modulePath.substr(0, last);
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

bool RunLibraryEntry(ModuleHandle module, unsigned, void*) {
  moduleInstance = module;
  if (started) return true;
  started = true;
  InitCustomControls(moduleInstance);
  InitCommonControls();
  pluginFolder = FolderOfModuleFile(GetModuleFileName(moduleInstance));
  // Without a folder there is no settings file to read: the built-in settings stay.
  if (!pluginFolder.empty()) LoadSettings(pluginFolder.c_str());
  return true;
}

}  // namespace skelvane
