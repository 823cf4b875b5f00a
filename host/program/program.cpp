/*
 * Turns a command line into a call of one command. CommandFirst is meant to run before RunProgram,
 * so that the command's name stands at args[0], where RunProgram looks it up in a table; the entry
 * found gets the whole argument list, its own name included. The same table feeds the usage text
 * and the error messages, so a new command needs one entry there. Its options also belong in one
 * of the two option lists, by which CommandFirst and RunProgram tell options and their values from
 * a command.
 */
#include "host/program/program.h"

#include <string_view>

#include "host/editor/edit_command.h"
#include "host/hosting/command_line.h"
#include "host/jobs/farm_command.h"
#include "host/jobs/farm_options.h"
#include "host/jobs/produce_command.h"
#include "host/jobs/produce_options.h"
#include "host/jobs/render_movie_command.h"
#include "host/player/play_options.h"
#include "host/player/player_commands.h"
#include "host/player/publish.h"
#include "host/script/run_command.h"

namespace host::app {
namespace {

struct Command {
  const char* name;
  // The command's own usage, whose first line is its synopsis.
  const char* const* usage;
  const char* summary;
  // All commands share this signature, so the lambdas in the table drop the streams and the
  // progress flag that a command does not take.
  int (*run)(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
             bool showProgress);
};

// The program's commands, in the order the usage lists them.
const Command kCommands[] = {
    {"produce", &kProduceUsage, "makes the whole production of a network: cameras, path list, movies",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool progress) {
       return RunProduce(args, out, err, progress);
     }},
    {"run", &kRunUsage, "runs a host script; SCRIPT - reads it from standard input", RunScriptCommand},
    {"render-movie", &kRenderMovieUsage, "renders one movie of a production prepared with produce --until pathlist",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool) {
       return RunRenderMovie(args, out, err);
     }},
    {"farm", &kFarmUsage, "renders the movies still missing as jobs on a farm's engine",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool) {
       return RunFarm(args, out, err);
     }},
    {"play", &kPlayUsage, "serves the production in DIR to the branching player in the browser",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool) {
       return RunPlayCommand(args, out, err);
     }},
    {"edit", &editor::kEditUsage, "the editor in the browser: the network in a 3D view, the plug-in's panels",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool) {
       return editor::RunEditCommand(args, out, err);
     }},
    {"check-paths", &kCheckPathsUsage, "checks DIR/PathList.TXT and the movies in DIR/Img",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool) {
       return RunCheckPathsCommand(args, out, err);
     }},
    {"publish", &kPublishUsage, "writes the production in DIR as a static site into OUT, for any web server",
     [](const auto& args, std::istream&, std::ostream& out, std::ostream& err, bool) {
       return RunPublishCommand(args, out, err);
     }},
};

// "produce, run, ... or check-paths" with the last word given.
std::string CommandNames(const char* last) {
  // The given word goes before the last name only: with "or" the list ends in "check-paths or
  // publish", while the other names are parted by commas.
  std::string names;
  const size_t count = std::size(kCommands);
  for (size_t i = 0; i < count; ++i)
    names += std::string(i == 0 ? "" : i + 1 == count ? std::string(" ") + last + " " : ", ") + kCommands[i].name;
  return names;
}

// Every command in one layout: its synopsis, then what it does.
std::string Usage() {
  std::string usage = "usage: skelvane COMMAND [ARGUMENTS], one of\n";
  for (const Command& command : kCommands) {
    std::string_view synopsis = *command.usage;
    synopsis = synopsis.substr(0, synopsis.find('\n'));
    // The prefix is 16 characters long, so "usage: skelvane run X" leaves "run X"; a text that
    // begins otherwise is kept whole.
    if (synopsis.starts_with("usage: skelvane ")) synopsis.remove_prefix(16);
    usage += "  " + std::string(synopsis) + "\n      " + command.summary + "\n";
  }
  usage += "  --version | --help\n";
  usage += "skelvane COMMAND --help tells each command's arguments and options\n";
  return usage;
}

// The options of every command that take a value: the word after them is no command.
constexpr const char* kOptionsWithValue[] = {"--plugins",    "--port", "--project",   "--world", "--range-end",
                                             "--max-frames", "--set",  "--movie",     "--crf",   "--until",
                                             "--engine",     "--jobs", "--partition", "--time",  "--sshloginfile"};

// The options of every command that take none.
constexpr const char* kFlags[] = {"--open",  "--strict", "--skip-existing", "--hide-rails",
                                  "--quiet", "--force",  "--print",         "--wait"};

// Matches the whole word, so "--port" takes a value from the next word but "--port=80" does not.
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

}  // namespace

// Steps over the leading options, two words for one with a value, until a word that is no option;
// a lone "-" counts as such a word. For --plugins DIR run X the index goes from 0 to 2, and the
// result is run, X, --plugins, DIR. An option missing from the lists is taken to have no value.
std::vector<std::string> CommandFirst(const std::vector<std::string>& args) {
  size_t command = 0;
  while (command < args.size() && args[command].starts_with("-") && args[command] != "-")
    command += TakesValue(args[command]) ? 2 : 1;
  // An option with a value as the last word moves the index one past the size, hence >= and not
  // ==.
  if (command == 0 || command >= args.size()) return args;
  std::vector<std::string> moved{args[command]};
  moved.insert(moved.end(), args.begin() + static_cast<std::ptrdiff_t>(command) + 1, args.end());
  moved.insert(moved.end(), args.begin(), args.begin() + static_cast<std::ptrdiff_t>(command));
  return moved;
}

// Texts that were asked for go to out with status 0, while mistakes go to err with kExitCannotRun;
// otherwise the status is the command's own.
int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               bool showProgress) {
  // Options without a command after them: what is missing is the command.
  if (args.empty() || IsKnownOption(args[0])) {
    err << "skelvane: a command is needed: " << CommandNames("or") << "\n" << Usage();
    return kExitCannotRun;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    out << Usage();
    return 0;
  }
  if (args[0] == "--version") {
    out << "skelvane " << SKELVANE_VERSION << "\n";
    return 0;
  }
  for (const Command& command : kCommands)
    if (args[0] == command.name) return command.run(args, in, out, err, showProgress);
  // After CommandFirst, a leading dash here means that no command followed, or the option would
  // have been moved behind it.
  if (args[0].starts_with("-"))
    err << "skelvane: unknown option \"" << args[0] << "\" before a command\n" << Usage();
  else
    err << "skelvane: unknown command \"" << args[0] << "\": the commands are " << CommandNames("and") << "\n"
        << Usage();
  return kExitCannotRun;
}

}  // namespace host::app
