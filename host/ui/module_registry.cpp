/*
 * Owns the loaded modules and answers lookups of their paths, strings and dialog templates. A
 * handle is the address of a Module, compared with the list under the registry's mutex before it
 * is followed, so unknown handles give null or empty results. Strings and paths are returned as
 * copies, but resource tables and templates as pointers into the module, good only until it is
 * unregistered.
 */
#include "host/ui/module_registry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

struct Module {
  std::string path;
  ResourceTable resources;
};

namespace host {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<Module>> modules;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Only handles the registry gave out are followed, so a stale or made-up handle reads as "no module".
Module* Find(ModuleHandle module) {
  // Takes no lock itself: callers must already hold the registry's mutex, which is not recursive.
  auto& modules = TheRegistry().modules;
  auto it = std::find_if(modules.begin(), modules.end(), [&](const auto& m) { return m.get() == module; });
  return it == modules.end() ? nullptr : it->get();
}

}  // namespace

ModuleHandle RegisterModule(const std::string& filePath, ResourceTable resources) {
  auto module = std::make_unique<Module>();
  module->path = filePath;
  module->resources = std::move(resources);
  std::lock_guard lock(TheRegistry().mutex);
  TheRegistry().modules.push_back(std::move(module));
  // The list holds owning pointers, so when it grows the modules stay where they are and earlier
  // handles remain valid.
  return TheRegistry().modules.back().get();
}

void UnregisterModule(ModuleHandle module) {
  std::lock_guard lock(TheRegistry().mutex);
  auto& modules = TheRegistry().modules;
  // Frees the module with its resources, so pointers from ModuleResources and FindDialogTemplate
  // must no longer be used. Null or an unknown handle matches nothing.
  std::erase_if(modules, [&](const auto& m) { return m.get() == module; });
}

bool IsRegisteredModule(ModuleHandle module) {
  std::lock_guard lock(TheRegistry().mutex);
  return module != nullptr && Find(module) != nullptr;
}

const ResourceTable* ModuleResources(ModuleHandle module) {
  std::lock_guard lock(TheRegistry().mutex);
  Module* found = module ? Find(module) : nullptr;
  return found ? &found->resources : nullptr;
}

}  // namespace host

std::string GetModuleFileName(ModuleHandle module) {
  std::lock_guard lock(host::TheRegistry().mutex);
  Module* found = module ? host::Find(module) : nullptr;
  return found ? found->path : std::string();
}

std::string LoadString(ModuleHandle module, int id) {
  // ModuleResources has let go of the mutex by the time it returns, so the search below relies on
  // the module staying registered meanwhile.
  const ResourceTable* resources = host::ModuleResources(module);
  if (!resources) return {};
  auto it = resources->strings.find(id);
  return it == resources->strings.end() ? std::string() : it->second;
}

const DialogTemplate* FindDialogTemplate(ModuleHandle module, int id) {
  const ResourceTable* resources = host::ModuleResources(module);
  if (!resources) return nullptr;
  auto it = resources->dialogs.find(id);
  // Points into the module's own table, so callers must neither free it nor keep it past the
  // module.
  return it == resources->dialogs.end() ? nullptr : &it->second;
}
