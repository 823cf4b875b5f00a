/*
 * Runs the edit command from its arguments to its exit status. The arguments are read and the
 * paths checked before anything starts, so a bad command line ends with the usage text or a short
 * message. Then the stop signals are blocked, the program host and the session are opened, and the
 * server is bound. The session runs on the calling thread, while one thread serves the page and
 * another waits for Ctrl-C and stops the bridge. When the session returns, both threads are joined
 * before the locals they refer to go away.
 */
#include "host/editor/edit_command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <thread>

#include "host/editor/editor_server.h"
#include "host/editor/editor_session.h"
#include "host/hosting/command_line.h"
#include "host/hosting/program_host.h"

extern char** environ;

namespace host::editor {
namespace {

namespace fs = std::filesystem;

// The whole text must be the number: "80a" leaves ptr before the end, and an empty text gives an
// error code. "70000" and "-1" do parse, and fall to the range check. 0 is allowed and means a
// free port.
bool ParsePort(const std::string& text, int* port) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *port);
  return ec == std::errc() && ptr == text.data() + text.size() && *port >= 0 && *port <= 65535;
}

void OpenInBrowser(const std::string& url, std::ostream& err) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    err << "skelvane: cannot open a browser (no xdg-open); open the address yourself\n";
    return;
  }
  // The browser's opener may outlive this call, so a detached thread waits for it. Without the
  // wait the ended child would stay a zombie while the editor runs. The thread holds only a copy
  // of the pid.
  std::thread([pid] {
    int status;
    waitpid(pid, &status, 0);
  }).detach();
}

// The link leads to the running binary even when it was started through PATH. If it cannot be
// read, the bare command name stands in.
std::string SelfPath() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string("skelvane") : self.string();
}

}  // namespace

const char* const kEditUsage =
    "usage: skelvane edit [NETWORK.txt | SCENE.scene] [--world MODEL]... [--project DIR] [--plugins DIR]\n"
    "                     [--port N] [--open]\n"
    "  serves the editor in the browser on 127.0.0.1 until Ctrl-C; the address printed holds the\n"
    "  editor's token, without which nothing is answered\n"
    "  NETWORK.txt      a scene text file, loaded as the Load button does; SCENE.scene a host scene\n"
    "  --world MODEL    a world model imported at start (OBJ, glTF, 3DS...); may repeat\n"
    "  --project DIR    the project folder the page's Produce writes into (default: asked for)\n"
    "  --plugins DIR    the folder of the plug-in module (default: the program's folder)\n"
    "  --port N         the port (default: a free one)\n"
    "  --open           opens the editor in the desktop's browser\n";

int RunEditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  EditorOptions options;
  int port = 0;
  bool open = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      out << kEditUsage;
      return 0;
    } else if (arg == "--port") {
      if (!hasValue || !ParsePort(args[i + 1], &port)) {
        err << "skelvane: --port needs a number from 0 to 65535\n" << kEditUsage;
        return kExitCannotRun;
      }
      ++i;
    } else if (arg == "--world" || arg == "--project" || arg == "--plugins") {
      if (!hasValue) {
        err << "skelvane: " << arg << " needs a value\n" << kEditUsage;
        return kExitCannotRun;
      }
      const std::string& value = args[++i];
      if (arg == "--world") options.worlds.push_back(value);
      if (arg == "--project") options.projectFolder = value;
      if (arg == "--plugins") options.pluginFolder = value;
    } else if (arg == "--open") {
      open = true;
    } else if (arg.starts_with("-") || !options.network.empty()) {
      // Anything starting with a dash that matched nothing above ends here, and so does a second
      // file, since only one network or scene can be edited.
      err << "skelvane: unexpected argument \"" << arg << "\"\n" << kEditUsage;
      return kExitCannotRun;
    } else {
      options.network = arg;
    }
  }
  std::error_code error;
  // The overload with an error code does not throw: a path that cannot be examined counts as no
  // file.
  if (!options.network.empty() && !fs::is_regular_file(options.network, error)) {
    err << "skelvane: no file \"" << options.network << "\" to edit\n";
    return kExitCannotRun;
  }
  for (const std::string& world : options.worlds)
    if (!fs::is_regular_file(world, error)) {
      err << "skelvane: no world model \"" << world << "\"\n";
      return kExitCannotRun;
    }
  if (!options.projectFolder.empty()) options.projectFolder = fs::absolute(options.projectFolder, error).string();
  if (options.pluginFolder.empty()) options.pluginFolder = app::ProgramFolder();
  if (!fs::is_directory(options.pluginFolder, error)) {
    err << "skelvane: no plug-in folder \"" << options.pluginFolder << "\"\n";
    return kExitCannotRun;
  }
  options.pluginFolder = fs::absolute(options.pluginFolder, error).string();
  options.program = SelfPath();

  // Ctrl-C and a kill are taken by a thread of their own; every other thread, the server's included,
  // inherits the blocked mask.
  sigset_t stopSignals, previous;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads take the mask of the thread that starts them, so this comes before the program host,
  // the session or the server can start any.
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
  // Declared before the host and the session, so it is destroyed after them, and the caller's mask
  // comes back on each return below, the early ones included.
  struct RestoreMask {
    sigset_t mask;
    ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{previous};

  std::unique_ptr<app::ProgramHost> program = app::ProgramHost::Start(options.pluginFolder, err);
  if (!program) return kExitFailed;
  PageBridge bridge;
  EditorSession session(*program, bridge, options);
  session.Open(err);
  session.Publish();

  EditorServer server(bridge, session.Feed(), session.Templates());
  server.ServePreview([&session] { return session.Actions().PreviewImage(); });
  std::string why;
  // Binding comes before the address is printed, because with port 0 the real port is known only
  // now.
  if (!server.Bind(port, &why)) {
    err << "skelvane: " << why << "\n";
    return kExitFailed;
  }
  // Only the address goes to out, flushed at once, so that a program reading it through a pipe
  // need not wait for the editor to end.
  out << server.Address() << "\n" << std::flush;
  err << "skelvane: the editor is at the address above; Ctrl-C stops it\n";
  if (open) OpenInBrowser(server.Address(), err);

  std::atomic<bool> done = false;
  std::thread stopper([&] {
    // The wait ends every 100 ms to look at done, so the join below takes about that long at most
    // when the session ends without a signal.
    const timespec tick = {0, 100'000'000};
    while (!done)
      if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) bridge.Stop();
  });
  std::thread serving([&] { server.Serve(); });
  session.Run();
  done = true;
  stopper.join();
  // The server may not have been listening yet when the stop came: ask until it returns.
  std::atomic<bool> served = false;
  std::thread asking([&] {
    while (!served) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  serving.join();
  served = true;
  asking.join();
  const std::string unsaved = session.UnsavedWork();
  if (!unsaved.empty())
    err << "skelvane: stopped; unsaved work is lost: " << unsaved << "\n";
  else
    err << "skelvane: stopped\n";
  return 0;
}

}  // namespace host::editor
