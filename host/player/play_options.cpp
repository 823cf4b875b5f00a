/*
 * Turns the arguments of the play command into a PlayOptions, or into a message on err and an
 * empty result. ParsePlayOptions walks the arguments once and leaves the port's number to
 * ParsePort. The folder is checked after the walk, because options may stand before or after it.
 */
#include "host/player/play_options.h"

#include <charconv>
#include <filesystem>

namespace host {
namespace {

namespace fs = std::filesystem;

bool ParsePort(const std::string& text, int* port) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *port);
  // The whole text must be the number: "80a" stops at the "a" and is refused, as are an empty text
  // and "+80", which from_chars does not take. "70000" parses but is out of range.
  return ec == std::errc() && ptr == text.data() + text.size() && *port >= 0 && *port <= 65535;
}

}  // namespace

const char* const kPlayUsage =
    "usage: skelvane play DIR [--port N] [--open]\n"
    "  serves the production in the project folder DIR to the branching player in the browser, on\n"
    "  127.0.0.1 only, until Ctrl-C\n"
    "  --port N   the port (default: a free one; the address is printed)\n"
    "  --open     opens the player in the desktop's browser\n"
    "  page options, after the address: ?start=ID&seed=N&wait=MS&memory=MB&scale=whole|smooth (the start\n"
    "  movie, the seed of the choices the player makes itself, how long it waits for the viewer at a\n"
    "  branch, the megabytes of movies it keeps, the picture scaled by whole numbers or smoothly)\n";

std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args, std::ostream& err) {
  PlayOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--port") {
      if (i + 1 >= args.size() || !ParsePort(args[i + 1], &options.port)) {
        err << "skelvane: --port needs a number from 0 to 65535\n" << kPlayUsage;
        return std::nullopt;
      }
      // Steps over the port's number, which would otherwise be taken for the folder.
      ++i;
    } else if (args[i] == "--open") {
      options.open = true;
    } else if (args[i].starts_with("-") || !options.folder.empty()) {
      // A second folder ends here just as an unknown option does.
      err << "skelvane: unexpected argument \"" << args[i] << "\"\n" << kPlayUsage;
      return std::nullopt;
    } else {
      options.folder = args[i];
    }
  }
  if (options.folder.empty()) {
    err << "skelvane: play needs a project folder\n" << kPlayUsage;
    return std::nullopt;
  }
  std::error_code error;
  if (!fs::is_directory(options.folder, error)) {
    err << "skelvane: no project folder \"" << options.folder << "\"\n";
    return std::nullopt;
  }
  return options;
}

}  // namespace host
