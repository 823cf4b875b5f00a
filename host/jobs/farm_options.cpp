/*
 * Reads the farm command's arguments into FarmOptions, or reports the first mistake and gives
 * nothing. One pass takes options and the project folder in any order and checks each value by
 * itself. What depends on several options is checked after the pass, when the engine is known.
 */
#include "host/jobs/farm_options.h"

#include <charconv>

namespace host::app {

// Printed for help and after each parsing mistake, so a new option in the parser needs its line
// here as well.
const char* const kFarmUsage =
    "usage: skelvane farm DIR --engine local|parallel|slurm [options]\n"
    "  Renders the movies of DIR/PathList.TXT that DIR/Img lacks (or holds incomplete), one job per movie,\n"
    "  each job a `skelvane render-movie DIR ID`. DIR is prepared with `skelvane produce ... --until\n"
    "  pathlist`. A rerun renders only what is still missing.\n"
    "  --engine local         processes of this machine (the farm waits for them)\n"
    "  --engine parallel      GNU parallel, with a job log in DIR/Tmp/farm so that a rerun resumes (it waits)\n"
    "  --engine slurm         a Slurm job array, one task per movie, requeued when its node fails\n"
    "  --jobs N               job slots at once (default: one per processor; slurm: the array's limit)\n"
    "  --sshloginfile FILE    parallel: the machines to run on (DIR on a file system they share)\n"
    "  --partition P          slurm: the partition\n"
    "  --time T               slurm: the time limit of a task (as sbatch takes it)\n"
    "  --print                shows the command lines or the job script, submits nothing\n"
    "  --wait                 slurm: waits for the array; exit 0 only when every movie is ready\n"
    "  --plugins DIR          the folder of the plug-in module (default: the program's folder)\n"
    "  Logs: DIR/Tmp/farm/logs, one per movie (slurm: per task). SIGINT or SIGTERM stops the jobs the farm\n"
    "  started and leaves no partial movie.\n"
    "  Exit status: 0 when every movie is ready (slurm without --wait: submitted), 1 when a movie failed,\n"
    "  2 for a command line that cannot be run, 130 or 143 when interrupted.\n";

std::optional<FarmOptions> ParseFarmOptions(const std::vector<std::string>& args, std::ostream& err) {
  FarmOptions options;
  // Returns nullopt, which converts to the function's result, so a mistake can be reported and the
  // parsing left in one return statement.
  auto fail = [&err](const std::string& what) {
    err << "skelvane: " << what << "\n" << kFarmUsage;
    return std::nullopt;
  };
  // Keeps whether --engine was given at all, which the check after the loop asks for.
  bool engine = false;
  // Starts at 1, since the first argument is the word "farm".
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option. An empty argument counts as a missing value.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      *out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--engine") {
      if (!value(&text)) return fail("--engine needs local, parallel or slurm");
      if (text == "local")
        options.engine = FarmEngine::Local;
      else if (text == "parallel")
        options.engine = FarmEngine::Parallel;
      else if (text == "slurm")
        options.engine = FarmEngine::Slurm;
      else
        return fail("--engine takes local, parallel or slurm, not \"" + text + "\"");
      engine = true;
    } else if (arg == "--jobs") {
      if (!value(&text)) return fail("--jobs needs a number");
      int jobs = 0;
      // from_chars stops at the first character that is not part of the number, so the end must be
      // checked too: "8x" reads 8 but stops before the x and is refused. "0" fails the range, and
      // a number too large for an int sets the error code.
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), jobs);
      if (ec != std::errc() || ptr != text.data() + text.size() || jobs < 1 || jobs > 100000)
        return fail("--jobs takes a whole number from 1, not \"" + text + "\"");
      options.jobs = jobs;
    } else if (arg == "--partition") {
      if (!value(&options.partition)) return fail("--partition needs a name");
    } else if (arg == "--time") {
      if (!value(&options.time)) return fail("--time needs a limit");
    } else if (arg == "--sshloginfile") {
      if (!value(&options.sshLoginFile)) return fail("--sshloginfile needs a file");
    } else if (arg == "--plugins") {
      if (!value(&options.pluginFolder)) return fail("--plugins needs a folder");
    } else if (arg == "--print") {
      options.print = true;
    } else if (arg == "--wait") {
      options.wait = true;
    } else if (arg.starts_with("-")) {
      // Comes after the known options, so a leftover word with a dash is never taken for the
      // folder; a folder named "-x" has to be given as "./-x".
      return fail("unknown option \"" + arg + "\"");
    } else if (options.project.empty()) {
      // An empty project means none was given yet, so a second bare word falls through to the
      // error below.
      options.project = arg;
    } else {
      return fail("unexpected argument \"" + arg + "\"");
    }
  }
  if (options.project.empty()) return fail("farm needs the project folder");
  if (!engine) return fail("farm needs --engine local, parallel or slurm");
  // Has to wait until the loop is over, because --partition may stand before --engine slurm.
  if (options.engine != FarmEngine::Slurm && (!options.partition.empty() || !options.time.empty()))
    return fail("--partition and --time are for --engine slurm");
  if (options.engine != FarmEngine::Parallel && !options.sshLoginFile.empty())
    return fail("--sshloginfile is for --engine parallel");
  return options;
}

}  // namespace host::app
