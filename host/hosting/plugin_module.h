// The plug-in module as the program loads it: first as the system's loader (the file mapped, its
// resources made known under its handle, its entry point called), then as the host (its classes
// registered from its exports). Nothing of the plug-in is reached but through these exports.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/host_interface.h"
#include "host/sdk/module.h"

namespace host::app {

class PluginModule {
 public:
  // The module at that path, loaded and started; null with the reason in *why when it cannot be.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string* why);
  // The entry point hears of the unloading; then the file is let go. Whatever holds the module's
  // objects (scenes, panels) must be gone by then.
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  ModuleHandle Handle() const { return handle_; }
  const std::string& Description() const { return description_; }
  // The descriptors the module offers, by index.
  const std::vector<ClassDesc*>& Classes() const { return classes_; }
  // Makes the module's classes the host's; false with the reason when a class key is already taken.
  bool RegisterClasses(Host& host, std::string* why) const;

  // The module's own dump lines; false when the module offers none.
  bool DumpSettings(const std::function<void(const std::string&)>& line) const;
  bool DumpObject(Object* object, const std::function<void(const std::string&)>& line) const;

 private:
  PluginModule() = default;

  void* library_ = nullptr;
  ModuleHandle handle_ = nullptr;
  LibMainFunction main_ = nullptr;
  LibDumpSettingsFunction dumpSettings_ = nullptr;
  LibDumpObjectFunction dumpObject_ = nullptr;
  std::string description_;
  std::vector<ClassDesc*> classes_;
};

}  // namespace host::app
