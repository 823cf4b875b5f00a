// Host scripts on arbitrary text, in the program's own language with every line it has: every line is
// understood or refused with a message, never a fault.
//
// The script runs in a scratch folder and cannot leave it: path separators and ".." are taken out of the
// text before it runs, so every file a line names is one of the folder's own. The target changes into that
// folder: give it its corpus folders with absolute paths (scripts/fuzz does). Renders are kept small and
// short, so that a run measures the program rather than the renderer.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/program_host.h"
#include "host/script/script_runner.h"
#include "host/script/script_words.h"
#include "host/script/standard_language.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"

namespace {

namespace fs = std::filesystem;
using host::app::ScriptContext;
using host::app::ScriptLanguage;
using host::app::ScriptLine;

constexpr int kMostPixels = 48 * 48;
constexpr int64_t kMostFrames = 12;

// The line's handler, refused first when check says so.
void Guard(ScriptLanguage& language, const std::string& keyword,
           bool (*check)(ScriptContext& context, const ScriptLine& line)) {
  ScriptLine probe;
  std::istringstream words(keyword);
  for (std::string word; words >> word;) probe.words.push_back(word);
  const ScriptLanguage::Entry* entry = language.Find(probe);
  if (!entry) std::abort();
  const ScriptLanguage::Entry original = *entry;
  language.Add(keyword, original.syntax, [original, check](ScriptContext& context, const ScriptLine& line) {
    return check(context, line) && original.handler(context, line);
  });
}

// Whatever reaches the renderer: the output size and the frames of the range at the frame rate.
bool SmallRender(ScriptContext& context, const ScriptLine&) {
  host::Host& h = context.GetHost();
  const RenderSettings& settings = h.GetRenderSettings();
  if (static_cast<int64_t>(settings.width) * settings.height > kMostPixels)
    return context.Fail("larger than the fuzzer renders");
  const Interval range = h.GetAnimRange();
  const int64_t ticks = std::max(1, h.TicksPerFrame());
  if ((static_cast<int64_t>(range.End()) - range.Start()) / ticks > kMostFrames)
    return context.Fail("longer than the fuzzer renders");
  return true;
}

const ScriptLanguage& Language() {
  static const ScriptLanguage language = [] {
    ScriptLanguage l = host::app::StandardLanguage();
    for (const char* keyword : {"render", "render export", "press"}) Guard(l, keyword, SmallRender);
    return l;
  }();
  return language;
}

// No separator and no "..": whatever the text names is in the current folder.
std::string KeptInTheFolder(std::string text) {
  for (char& c : text)
    if (c == '/') c = '_';
  for (size_t at = text.find(".."); at != std::string::npos; at = text.find("..", at + 2)) text[at + 1] = '_';
  return text;
}

const fs::path& ScratchFolder() {
  static const fs::path folder = [] {
    char pattern[] = "/tmp/host_script_fuzz.XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

// The module is loaded before the first input, so that the fuzzer counts its coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::Plugin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  host::app::ParseInt(text);
  host::app::ParseNumber(text);
  if (auto split = host::app::SplitScriptLine(text)) {
    if (split->words.size() != split->starts.size()) __builtin_trap();
    for (size_t start : split->starts)
      if (start >= split->code.size()) __builtin_trap();
  }

  // Each input starts from an empty folder and the plug-in's default settings, so that it runs the same
  // alone as in a run.
  const fs::path& folder = ScratchFolder();
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry, ignored);
  fs::remove(fuzzing::PluginFolder() / "Skelvane.SVS", ignored);

  int status = 0;
  std::ostringstream errors;
  {
    fuzzing::ProgramHost program;
    program.host.GetRenderSettings().width = 32;
    program.host.GetRenderSettings().height = 24;
    program.host.SetAnimRange(Interval(0, 4 * program.host.TicksPerFrame()));
    host::ScriptedOperator op;
    host::ScopedOperator scoped(op);
    host::app::ScriptContext context(program.host, op);
    context.SetPlugin(&fuzzing::Plugin());
    std::istringstream script(KeptInTheFolder(text));
    status = host::app::RunScript(Language(), script, context, errors);
  }
  if (status != host::kExitDone && errors.str().empty()) __builtin_trap();
  return 0;
}
