/*
 * Runs a host script from the command line: the arguments become a RunOptions, the script is
 * opened, the program is started with its plug-in folder, and RunScript then carries the lines
 * out. A script file is read whole before the program starts, so an unreadable one costs no
 * plug-in load, while standard input is handed on as a stream. Failures up to that point write
 * their reason to err and end with kExitCannotRun; after it, the exit status is RunScript's.
 */
#include "host/script/run_command.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "host/core/host_interface.h"
#include "host/core/regular_file.h"
#include "host/hosting/command_line.h"
#include "host/hosting/program_host.h"
#include "host/hosting/progress_line.h"
#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;

// A script is a text a person writes: far below this.
constexpr uint64_t kScriptFileLimit = uint64_t{64} << 20;

struct RunOptions {
  std::string script;
  std::string pluginFolder;
};

std::optional<RunOptions> ParseRun(const std::vector<std::string>& args, std::ostream& err) {
  RunOptions options;
  // Starts at 1, since args[0] is the word "run".
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--plugins") {
      if (i + 1 >= args.size()) {
        err << "skelvane: --plugins needs a folder\n" << kRunUsage;
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, so a folder whose name starts with "-" is
      // accepted here.
      options.pluginFolder = args[++i];
    } else if ((args[i].starts_with("-") && args[i] != "-") || !options.script.empty()) {
      err << "skelvane: unexpected argument \"" << args[i] << "\": run takes one SCRIPT and --plugins DIR\n"
          << kRunUsage;
      return std::nullopt;
    } else {
      options.script = args[i];
    }
  }
  if (options.script.empty()) {
    err << "skelvane: run needs a script\n" << kRunUsage;
    return std::nullopt;
  }
  // Filled in before the folder test, so the default is checked like a given one.
  if (options.pluginFolder.empty()) options.pluginFolder = ProgramFolder();
  std::error_code error;
  if (!fs::is_directory(options.pluginFolder, error)) {
    err << "skelvane: no plug-in folder \"" << options.pluginFolder << "\"\n";
    return std::nullopt;
  }
  return options;
}

int Run(const RunOptions& options, std::istream& in, std::ostream& out, std::ostream& err, bool showProgress) {
  std::istringstream file;
  if (options.script != "-") {
    std::string bytes, why;
    if (!ReadRegularFile(options.script, kScriptFileLimit, &bytes, &why)) {
      if (why == "no such file") why = "there is no such file";
      err << "skelvane: cannot read the script \"" << options.script << "\": " << why << "\n";
      return kExitCannotRun;
    }
    file.str(std::move(bytes));
  }
  std::istream& script = options.script == "-" ? in : file;
  // Declared before the program and so destroyed after it: the renderer's options may hold a
  // pointer to it until the program is gone.
  ProgressLine progress(err);
  std::unique_ptr<ProgramHost> program = ProgramHost::Start(options.pluginFolder, err);
  if (!program) return kExitCannotRun;
  Host& host = program->GetHost();
  if (showProgress) program->Renderer().Options().progress = &progress;

  // Flushed at each line, so that the transcript is up to date while a long line of the script
  // still runs.
  ScriptedOperator op([&out](const std::string& line) { out << line << "\n" << std::flush; });
  ScopedOperator scoped(op);
  ScriptContext context(host, op);
  // Lets the dump lines reach the module for its settings and its objects' links.
  context.SetPlugin(&program->Plugin());
  ScriptLanguage language = StandardLanguage();
  return RunScript(language, script, context, err);
}

}  // namespace

const char* const kRunUsage =
    "usage: skelvane run SCRIPT [--plugins DIR]\n"
    "  runs a host script (docs/host-scripts.md), one action a line; SCRIPT - reads it from standard input\n"
    "  --plugins DIR   the folder of the plug-in module (default: the program's folder)\n"
    "  exit status 0 when it ran to its end, 1 when an answer it queued was never used, 2 at a line that\n"
    "  cannot be run\n";

int RunScriptCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                     bool showProgress) {
  if (AsksForHelp(args)) {
    out << kRunUsage;
    return 0;
  }
  // ParseRun has already written what was wrong, so an empty result needs no further message.
  std::optional<RunOptions> options = ParseRun(args, err);
  return options ? Run(*options, in, out, err, showProgress) : kExitCannotRun;
}

}  // namespace host::app
