/*
 * Turns the command line into checked options, then runs one script against a freshly started
 * host. RunProgram chooses the command from the first argument; ParseRun refuses a bad command
 * line before anything starts, and Run then opens the script, starts the host and hands both to
 * RunScript. Wrong usage gives status 2, while a script or host that can't be opened gives the
 * same status as a failed script line.
 */
#include "host/app/program.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "host/app/program_host.h"
#include "host/app/script_runner.h"
#include "host/app/standard_language.h"
#include "host/core/host_interface.h"
#include "host/render/host_renderer.h"
#include "host/ui/command_panel.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_registry.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;

const char* const kUsage =
    "usage: skelvane run SCRIPT [--plugins DIR]\n"
    "  run SCRIPT      runs a host script (see the README, \"Host scripts\")\n"
    "  --plugins DIR   the folder of the plug-in module (default: the program's folder)\n"
    "       skelvane play DIR [--port N] [--open]\n"
    "  play DIR        serves the production in DIR to the branching player in the browser\n"
    "       skelvane check-paths DIR [--strict]\n"
    "  check-paths DIR checks DIR/PathList.TXT and its movies\n";

struct RunOptions {
  std::string script;
  std::string pluginFolder;
};

// Reads the arguments after the command word, in either order: "run a.txt --plugins d" and "run
// --plugins d a.txt" both give script a.txt and folder d. Null means the reason has already been
// written to err.
std::optional<RunOptions> ParseRun(const std::vector<std::string>& args, std::ostream& err) {
  RunOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--plugins") {
      if (i + 1 >= args.size()) {
        err << "skelvane: --plugins needs a folder\n" << kUsage;
        return std::nullopt;
      }
      // Stepping i past the folder keeps it from being taken for the script on the next round.
      // When the option is repeated, the last folder wins.
      options.pluginFolder = args[++i];
    } else if (args[i].starts_with("--") || !options.script.empty()) {
      err << "skelvane: unexpected argument \"" << args[i] << "\"\n" << kUsage;
      return std::nullopt;
    } else {
      options.script = args[i];
    }
  }
  if (options.script.empty()) {
    err << "skelvane: run needs a script\n" << kUsage;
    return std::nullopt;
  }
  if (options.pluginFolder.empty()) options.pluginFolder = ProgramFolder();
  // With an error code the check doesn't throw; a folder that can't be examined counts as absent.
  std::error_code error;
  if (!fs::is_directory(options.pluginFolder, error)) {
    err << "skelvane: no plug-in folder \"" << options.pluginFolder << "\"\n";
    return std::nullopt;
  }
  return options;
}

int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream script(options.script);
  // A folder opens like a file but reads as nothing: it would pass for an empty script.
  std::error_code error;
  if (!script || fs::is_directory(options.script, error)) {
    err << "skelvane: cannot read the script \"" << options.script << "\"\n";
    return kScriptLineFailed;
  }
  // Declared before the operator and the context so that it is destroyed after them, since both
  // work on its host.
  std::unique_ptr<ProgramHost> program = ProgramHost::Start(options.pluginFolder, err);
  if (!program) return kScriptLineFailed;
  Host& host = program->GetHost();

  // Flushed at each line because an interrupt leaves through _exit, which would lose whatever the
  // stream still held.
  ScriptedOperator op([&out](const std::string& line) { out << line << "\n" << std::flush; });
  ScopedOperator scoped(op);
  ScriptContext context(host, op);
  context.SetPlugin(&program->Plugin());
  ScriptLanguage language = StandardLanguage();
  return RunScript(language, script, context, err);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // No arguments is a mistake, with the usage on err and status 2; asking for help puts it on out
  // with status 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? kUsageError : 0;
  }
  if (args[0] == "run") {
    std::optional<RunOptions> options = ParseRun(args, err);
    return options ? Run(*options, out, err) : kUsageError;
  }
  err << "skelvane: unknown command \"" << args[0] << "\"\n" << kUsage;
  return kUsageError;
}

}  // namespace host::app
