/*
 * Loads a shared library, looks up its exports by name and drives its life from attach to detach.
 * Load fills the PluginModule step by step, and any early return destroys it, so the destructor
 * undoes just what was reached. The descriptors and function pointers lie in the library and are
 * good only while it stays loaded.
 */
#include "host/hosting/plugin_module.h"

#include <dlfcn.h>

#include <filesystem>

#include "host/ui/module_registry.h"

namespace host::app {
namespace {

// Gives null for a name the library lacks. Function must match the export's real signature, since
// the cast checks nothing.
template <typename Function>
Function Export(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}

using LineFunction = std::function<void(const std::string&)>;

// A plain function for the module to call; context carries the LineFunction, which must outlive
// the dump call.
void ToLine(void* context, const char* line) { (*static_cast<LineFunction*>(context))(line); }

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string* why) {
  // The module knows itself by its full path, as a loader gives it.
  std::error_code error;
  // A bare file name without a slash would make dlopen search the library folders instead of the
  // current one.
  std::string fullPath = std::filesystem::absolute(path, error).string();
  if (error) fullPath = path;
  // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
  // module's symbols from libraries loaded after it.
  void* library = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    *why = reason ? reason : "it cannot be loaded";
    return nullptr;
  }
  std::unique_ptr<PluginModule> module(new PluginModule());
  module->library_ = library;
  auto resources = Export<LibResourcesFunction>(library, "LibResources");
  auto description = Export<LibDescriptionFunction>(library, "LibDescription");
  auto count = Export<LibNumberClassesFunction>(library, "LibNumberClasses");
  auto classDesc = Export<LibClassDescFunction>(library, "LibClassDesc");
  auto version = Export<LibVersionFunction>(library, "LibVersion");
  module->main_ = Export<LibMainFunction>(library, "LibMain");
  module->dumpSettings_ = Export<LibDumpSettingsFunction>(library, "LibDumpSettings");
  module->dumpObject_ = Export<LibDumpObjectFunction>(library, "LibDumpObject");
  // The two dump exports are not tested, as a module may do without them. No handle exists yet, so
  // the destructor only closes the library.
  if (!resources || !description || !count || !classDesc || !version || !module->main_) {
    *why = "it is no plug-in module (an export is missing)";
    return nullptr;
  }
  const ResourceTable* table = resources();
  // Registered before the entry point runs, as that call is given the handle.
  module->handle_ = RegisterModule(fullPath, table ? *table : ResourceTable());
  if (!module->main_(module->handle_, MODULE_ATTACH, nullptr)) {
    *why = "its entry point refused to start";
    module->main_ = nullptr;  // a module that refused its start hears nothing more
    return nullptr;
  }
  // The module has started by now, so this return sends it MODULE_DETACH through the destructor.
  if (unsigned long built = version(); built != kHostInterfaceVersion) {
    *why = "it is built for host interface version " + std::to_string(built) + ", not " +
           std::to_string(kHostInterfaceVersion);
    return nullptr;
  }
  const char* text = description();
  module->description_ = text ? text : "";
  for (int i = 0, n = count(); i < n; ++i)
    if (ClassDesc* desc = classDesc(i)) module->classes_.push_back(desc);
  return module;
}

// The order matters: the detach call needs the code still mapped and the handle still known, so
// dlclose comes last.
PluginModule::~PluginModule() {
  if (handle_) {
    if (main_) main_(handle_, MODULE_DETACH, nullptr);
    UnregisterModule(handle_);
  }
  if (library_) dlclose(library_);
}

// Stops at the first class refused; those before it stay registered with the host.
bool PluginModule::RegisterClasses(Host& host, std::string* why) const {
  for (ClassDesc* desc : classes_) {
    if (!host.Classes().Register(desc)) {
      *why = "its class \"" + desc->ClassName() + "\" is known already";
      return false;
    }
  }
  return true;
}

bool PluginModule::DumpSettings(const std::function<void(const std::string&)>& line) const {
  if (!dumpSettings_) return false;
  // A copy that is not const, because the callback's context is a plain void*. It lives until the
  // dump returns.
  LineFunction sink = line;
  dumpSettings_(ToLine, &sink);
  return true;
}

bool PluginModule::DumpObject(Object* object, const std::function<void(const std::string&)>& line) const {
  if (!dumpObject_) return false;
  LineFunction sink = line;
  dumpObject_(object, ToLine, &sink);
  return true;
}

}  // namespace host::app
