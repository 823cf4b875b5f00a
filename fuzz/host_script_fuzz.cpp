// Host scripts on arbitrary text: every line is understood or refused with a message, never a fault.
// The scene-file lines are left out, so that the fuzzer writes no files.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "host/app/script_runner.h"
#include "host/app/script_words.h"
#include "host/app/standard_language.h"
#include "host/core/host_interface.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  host::app::ParseInt(text);
  host::app::ParseNumber(text);
  if (auto split = host::app::SplitScriptLine(text)) {
    if (split->words.size() != split->starts.size()) __builtin_trap();
    for (size_t start : split->starts)
      if (start >= split->code.size()) __builtin_trap();
  }

  static host::app::ScriptLanguage language = [] {
    host::app::ScriptLanguage l;
    host::app::AddAnswerLines(l);
    host::app::AddSceneLines(l);
    host::app::AddDumpLines(l);
    return l;
  }();
  host::Host scene;
  host::ScopedHost installed(&scene);
  host::ScriptedOperator op;
  host::ScopedOperator scoped(op);
  host::app::ScriptContext context(scene, op);
  std::istringstream script(text);
  std::ostringstream errors;
  int status = host::app::RunScript(language, script, context, errors);
  if (status != host::app::kScriptRan && errors.str().empty()) __builtin_trap();
  return 0;
}
