/*
 * Runs the commands that serve a production to the browser and that check its path list.
 * RunPlayCommand blocks the stop signals, binds the server, prints its address and stays in Serve
 * until a helper thread, which waits for those signals, calls Stop. That order matters, since
 * threads started later take over the signal mask. RunCheckPathsCommand is a plain run through
 * CheckProject that prints the findings and turns their counts into an exit status.
 */
#include "host/player/player_commands.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "host/hosting/command_line.h"
#include "host/player/path_check.h"
#include "host/player/play_options.h"
#include "host/player/project_server.h"

extern char** environ;

namespace host {
namespace {

namespace fs = std::filesystem;

// Hands the address to the desktop's browser; the server runs on whether or not one opens.
void OpenInBrowser(const std::string& url, std::ostream& err) {
  // The address is handed over as one argument with no shell between, so its characters need no
  // quoting. The cast below is there because posix_spawnp takes pointers to non-const char.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    err << "skelvane: cannot open a browser (no xdg-open); open " << url << " yourself\n";
    return;
  }
  // Reaped by a thread of its own, so that it never stays a zombie while the server runs.
  std::thread([pid] {
    int status;
    waitpid(pid, &status, 0);
  }).detach();
}

}  // namespace

const char* const kCheckPathsUsage =
    "usage: skelvane check-paths DIR [--strict]\n"
    "  checks DIR/PathList.TXT and the movies in DIR/Img; prints one fault or note a line\n"
    "  exit status 0 without faults (with --strict: without notes either), 1 with, 2 when the file\n"
    "  cannot be read\n";

int RunPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (app::AsksForHelp(args)) {
    out << kPlayUsage;
    return 0;
  }
  const std::optional<PlayOptions> options = ParsePlayOptions(args, err);
  if (!options) return kExitCannotRun;
  const std::string& folder = options->folder;
  std::error_code error;
  if (!fs::is_regular_file(fs::path(folder) / "PathList.TXT", error))
    err << "skelvane: " << (fs::path(folder) / "PathList.TXT").string()
        << " does not exist yet; the page shows it once it does\n";

  // Ctrl-C and a stop request end the server; they are taken by a thread of their own, never by a handler
  // inside the server's threads, which inherit the blocked mask.
  sigset_t stopSignals, previous;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before the server and the helper thread exist. Blocked signals stay pending, which
  // is what lets sigtimedwait collect them. The former mask is kept to be put back on both ways
  // out.
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);

  int status = 0;
  {
    ProjectServer server;
    std::string why;
    if (!server.Bind(folder, options->port, &why)) {
      // This return leaves before the common end of the function, so it restores the mask itself.
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      err << "skelvane: " << why << "\n";
      return kExitFailed;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    // Flushed because Serve blocks from here on: a program reading the output through a pipe would
    // otherwise wait for the address.
    out << url << "\n" << std::flush;
    err << "skelvane: serving " << folder << " to the player; Ctrl-C stops\n";
    if (options->open) OpenInBrowser(url, err);

    std::atomic<bool> served = false;
    std::thread stopper([&] {
      // A tenth of a second. The wait is bounded so that the thread also notices when Serve has
      // returned without a signal.
      const timespec tick = {0, 100'000'000};
      bool stopping = false;
      while (!served) {
        // sigtimedwait gives the signal's number, or -1 when the tick passes. Once a signal was
        // taken the loop waits for no other and only repeats Stop, every 20 milliseconds.
        if (!stopping) stopping = sigtimedwait(&stopSignals, nullptr, &tick) > 0;
        // A stop that comes before the server listens is lost: ask again until it has returned.
        if (stopping) {
          server.Stop();
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
    });
    server.Serve();
    // Set before the join, which would otherwise never end, as the thread loops until it sees
    // this.
    served = true;
    stopper.join();
    err << "skelvane: stopped\n";
  }
  // The block above has ended the thread and destroyed the server, so from here a signal acts as
  // it did before the command.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return status;
}

int RunCheckPathsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string folder;
  bool strict = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kCheckPathsUsage;
      return 0;
    } else if (args[i] == "--strict") {
      strict = true;
    } else if (args[i].starts_with("-") || !folder.empty()) {
      err << "skelvane: unexpected argument \"" << args[i] << "\"\n" << kCheckPathsUsage;
      return kExitCannotRun;
    } else {
      folder = args[i];
    }
  }
  if (folder.empty()) {
    err << "skelvane: check-paths needs a project folder\n" << kCheckPathsUsage;
    return kExitCannotRun;
  }
  const PathCheck check = CheckProject(folder);
  if (!check.readable) {
    err << "skelvane: " << check.error << "\n";
    return kExitCannotRun;
  }
  const std::string name = (fs::path(folder) / "PathList.TXT").string();
  // The findings go to out and the summary to err, so that the output can be piped or saved as
  // findings alone.
  for (const PathFinding& finding : check.findings) out << FormatFinding(name, finding) << "\n";
  const int faults = check.Faults(), notes = check.Notes();
  err << "skelvane: " << check.reading.movies.size() << " movies, " << faults
      << (faults == 1 ? " fault, " : " faults, ") << notes << (notes == 1 ? " note\n" : " notes\n");
  // Two notes and no fault give 0, but kExitFailed with --strict.
  return faults > 0 || (strict && notes > 0) ? kExitFailed : 0;
}

}  // namespace host
