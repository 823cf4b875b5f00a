#include "host/program/program.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "host/hosting/command_line.h"
#include "host/jobs/farm_command.h"
#include "host/jobs/produce_command.h"
#include "host/hosting/program_host.h"
#include "host/hosting/progress_line.h"
#include "host/jobs/render_movie_command.h"
#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/core/host_interface.h"
#include "host/core/regular_file.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;
// A script is a text a person writes: far below this.
constexpr uint64_t kScriptFileLimit = uint64_t{64} << 20;

const char* const kUsage =
    "usage: skelvane run SCRIPT [--plugins DIR]\n"
    "  run SCRIPT      runs a host script (see the README, \"Host scripts\"); SCRIPT - reads it from\n"
    "                  standard input\n"
    "  --plugins DIR   the folder of the plug-in module (default: the program's folder)\n"
    "       skelvane produce NETWORK.txt --project DIR [options]\n"
    "  produce         makes the whole production of a network: cameras, path list, movies\n"
    "                  (skelvane produce --help lists its options)\n"
    "       skelvane render-movie DIR ID | farm DIR --engine local|parallel|slurm [options]\n"
    "  render-movie    renders one movie of a production prepared with produce --until pathlist\n"
    "  farm            renders the movies still missing as jobs (skelvane farm --help)\n"
    "       skelvane play DIR [--port N] [--open]\n"
    "  play DIR        serves the production in DIR to the branching player in the browser\n"
    "       skelvane check-paths DIR [--strict]\n"
    "  check-paths DIR checks DIR/PathList.TXT and its movies\n"
    "       skelvane --version | --help\n";

// The options of every command that take a value: the word after them is no command.
constexpr const char* kOptionsWithValue[] = {"--plugins",    "--port",      "--project", "--world",       "--range-end",
                                             "--max-frames", "--set",       "--movie",   "--until",       "--engine",
                                             "--jobs",       "--partition", "--time",    "--sshloginfile"};

// The options of every command that take none.
constexpr const char* kFlags[] = {"--open",  "--strict", "--skip-existing", "--hide-rails",
                                  "--quiet", "--force",  "--print",         "--wait"};

bool TakesValue(const std::string& option) {
  for (const char* name : kOptionsWithValue)
    if (option == name) return true;
  return false;
}

bool IsKnownOption(const std::string& option) {
  for (const char* name : kFlags)
    if (option == name) return true;
  return TakesValue(option);
}

struct RunOptions {
  std::string script;
  std::string pluginFolder;
};

std::optional<RunOptions> ParseRun(const std::vector<std::string>& args, std::ostream& err) {
  RunOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--plugins") {
      if (i + 1 >= args.size()) {
        err << "skelvane: --plugins needs a folder\n" << kUsage;
        return std::nullopt;
      }
      options.pluginFolder = args[++i];
    } else if ((args[i].starts_with("-") && args[i] != "-") || !options.script.empty()) {
      err << "skelvane: unexpected argument \"" << args[i] << "\": run takes one SCRIPT and --plugins DIR\n" << kUsage;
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
      return kScriptLineFailed;
    }
    file.str(std::move(bytes));
  }
  std::istream& script = options.script == "-" ? in : file;
  ProgressLine progress(err);
  std::unique_ptr<ProgramHost> program = ProgramHost::Start(options.pluginFolder, err);
  if (!program) return kScriptLineFailed;
  Host& host = program->GetHost();
  if (showProgress) program->Renderer().Options().progress = &progress;

  ScriptedOperator op([&out](const std::string& line) { out << line << "\n" << std::flush; });
  ScopedOperator scoped(op);
  ScriptContext context(host, op);
  context.SetPlugin(&program->Plugin());
  ScriptLanguage language = StandardLanguage();
  return RunScript(language, script, context, err);
}

}  // namespace

std::vector<std::string> CommandFirst(const std::vector<std::string>& args) {
  size_t command = 0;
  while (command < args.size() && args[command].starts_with("-") && args[command] != "-")
    command += TakesValue(args[command]) ? 2 : 1;
  if (command == 0 || command >= args.size()) return args;
  std::vector<std::string> moved{args[command]};
  moved.insert(moved.end(), args.begin() + static_cast<std::ptrdiff_t>(command) + 1, args.end());
  moved.insert(moved.end(), args.begin(), args.begin() + static_cast<std::ptrdiff_t>(command));
  return moved;
}

int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               bool showProgress) {
  // Options without a command after them: what is missing is the command.
  if (args.empty() || IsKnownOption(args[0])) {
    err << "skelvane: a command is needed: produce, run, play or check-paths\n" << kUsage;
    return kUsageError;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    out << kUsage;
    return 0;
  }
  if (args[0] == "--version") {
    out << "skelvane " << SKELVANE_VERSION << "\n";
    return 0;
  }
  if (args[0] == "run") {
    if (AsksForHelp(args)) {
      out << kUsage;
      return 0;
    }
    std::optional<RunOptions> options = ParseRun(args, err);
    return options ? Run(*options, in, out, err, showProgress) : kUsageError;
  }
  if (args[0] == "produce") return RunProduce(args, out, err, showProgress);
  if (args[0] == "render-movie") return RunRenderMovie(args, out, err);
  if (args[0] == "farm") return RunFarm(args, out, err);
  if (args[0].starts_with("-"))
    err << "skelvane: unknown option \"" << args[0] << "\" before a command\n" << kUsage;
  else
    err << "skelvane: unknown command \"" << args[0] << "\": the commands are produce, run, play and check-paths\n"
        << kUsage;
  return kUsageError;
}

}  // namespace host::app
