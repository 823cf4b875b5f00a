// Any bytes as a scene text file: the reader never overruns or hangs, always ends with its summary, and
// reports success only for a file it read without error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/host_interface.h"
#include "host/ui/module_registry.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"
#include "plugin/common/load_text.h"
#include "plugin/module/class_table.h"
#include "plugin/resources/plugin_resources.h"
#include "plugin/textfile/scene_text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ModuleHandle module = host::RegisterModule("/plugins/skelvane.dlu", skelvane::PluginResources());
  host::Host scene;
  host::ScopedHost installed(&scene);
  skelvane::moduleInstance = module;
  for (int i = 0; i < skelvane::kClassCount; ++i) scene.Classes().Register(skelvane::ClassDescAt(i));
  host::ScriptedOperator op;
  host::ScopedOperator scoped(op);

  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool loaded = skelvane::LoadSceneTextFrom("fuzz.txt", text);

  int summaries = 0;
  bool clean = false;
  for (const std::string& line : op.Transcript()) {
    if (line.find("Created from text file:") == std::string::npos) continue;
    ++summaries;
    clean = line.find("\\n\\rErrors: 0\\n\\r") != std::string::npos;
  }
  if (summaries != 1) __builtin_trap();
  if (loaded && !clean) __builtin_trap();
  return 0;
}
