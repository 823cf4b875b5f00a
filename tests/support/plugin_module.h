// The built plug-in module, copied into a test's own plug-in folder: the plug-in keeps its settings beside
// its file, and each copy is a module of its own that starts afresh when loaded.
#pragma once

#include <filesystem>

namespace testing_support {

inline std::filesystem::path BuiltPluginModule() {
  return std::filesystem::path(SKELVANE_BINARY_DIR) / "skelvane_plugin.so";
}

// The copy's path.
inline std::filesystem::path CopyPluginModule(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::path copy = folder / "skelvane_plugin.so";
  std::filesystem::copy_file(BuiltPluginModule(), copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

}  // namespace testing_support
