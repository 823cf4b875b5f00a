/*
 * Starts commands without a shell, waits for them and stops them as whole process groups.
 * StartInGroup makes each child the leader of a group numbered by its pid, so the pid it returns
 * is both what WaitForChild reports and what StopGroups signals. NoteInterrupts has to run first
 * for an interruption to be seen: its handler stores the signal in the one atomic number that
 * InterruptSignal and WaitForChild read. CommandOutput stands apart and collects what one command
 * prints.
 */
#include "host/jobs/farm_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace host::app {
namespace {

std::atomic<int> interruptSignal{0};

void OnInterrupt(int signal) { interruptSignal.store(signal); }

// The pointers borrow from argv, which must outlive them unchanged. Callers build the array before
// fork, because allocating memory in the child may not be safe there.
std::vector<char*> Pointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void ExecInChild(const std::vector<char*>& argv, int log, int error) {
  setpgid(0, 0);
  // Exec resets caught signals but leaves ignored ones ignored, and a signal arriving before exec
  // would merely be noted in the child's copy of interruptSignal.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(SIGINT, &plain, nullptr);
  sigaction(SIGTERM, &plain, nullptr);
  const int input = open("/dev/null", O_RDONLY);
  if (input >= 0) dup2(input, 0);
  if (log >= 0) {
    dup2(log, 1);
    dup2(log, 2);
  }
  execvp(argv[0], argv.data());
  const int code = errno;
  if (write(error, &code, sizeof code) < 0) {
  }
  _exit(127);
}

// Whether a process of the group still runs; one ended but not yet waited for (whose parent may be gone
// for good) does not count.
bool GroupRuns(pid_t group) {
  if (kill(-group, 0) != 0) return false;
  std::error_code error;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) continue;
    // pid (name) state ppid pgrp: the name may hold spaces and parentheses, the last ")" ends it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    // For "42 (a b) S 10 42 ..." this leaves " S 10 42 ...", giving state S, parent 10 and group
    // 42.
    std::istringstream fields(text.substr(close + 1));
    char state = 0;
    long parent = 0, processGroup = 0;
    if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z') return true;
  }
  return false;
}

}  // namespace

pid_t StartInGroup(const std::vector<std::string>& argv, const std::string& logPath, std::string* why) {
  int log = -1;
  if (!logPath.empty()) {
    log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
      *why = "cannot open the log \"" + logPath + "\": " + std::strerror(errno);
      return -1;
    }
  }
  // The child tells through this pipe why exec failed; a pipe closed by a successful exec says nothing.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *why = std::strerror(errno);
    if (log >= 0) close(log);
    return -1;
  }
  const std::vector<char*> pointers = Pointers(argv);
  const pid_t pid = fork();
  if (pid == 0) ExecInChild(pointers, log, report[1]);
  // With this end still open in the parent, the read below would see no end of file after a
  // successful exec and would block.
  close(report[1]);
  if (log >= 0) close(log);
  if (pid < 0) {
    *why = std::string("cannot start a process: ") + std::strerror(errno);
    close(report[0]);
    return -1;
  }
  // Set here too, so that a stop that comes before the child runs finds the group.
  setpgid(pid, pid);
  int code = 0;
  ssize_t got;
  do got = read(report[0], &code, sizeof code);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  // A whole int means exec failed; the child is reaped here so that WaitForChild does not report
  // it later.
  if (got == static_cast<ssize_t>(sizeof code)) {
    int status = 0;
    waitpid(pid, &status, 0);
    *why = "cannot run \"" + argv[0] + "\": " + std::strerror(code);
    return -1;
  }
  return pid;
}

void NoteInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No restart: a wait in progress returns at once.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() { return interruptSignal.load(); }

pid_t WaitForChild(int* status) {
  while (InterruptSignal() == 0) {
    const pid_t pid = waitpid(-1, status, 0);
    if (pid >= 0) return pid;
    // EINTR goes back to the loop's test, which ends the wait if OnInterrupt noted the signal.
    // Callers tell that -1 from "no children left" through InterruptSignal.
    if (errno != EINTR) return -1;
  }
  return -1;
}

void StopGroups(const std::vector<pid_t>& groups, int graceSeconds) {
  for (pid_t group : groups) kill(-group, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(graceSeconds);
  std::vector<pid_t> left = groups;
  while (!left.empty()) {
    std::vector<pid_t> still;
    for (pid_t group : left) {
      int status = 0;
      const pid_t ended = waitpid(group, &status, WNOHANG);
      // 0 means the leader still runs. Its pid, or -1 for one already waited for, takes it off the
      // list.
      if (ended == 0) still.push_back(group);
    }
    left = still;
    if (left.empty()) break;
    if (std::chrono::steady_clock::now() > deadline) {
      for (pid_t group : left) kill(-group, SIGKILL);
      for (pid_t group : left) waitpid(group, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The rest of a group (an engine's own jobs) may outlive its leader a little.
  for (pid_t group : groups) {
    // The grace period is shared, not started anew for each group: once the deadline has passed,
    // what remains is killed without further waiting.
    while (GroupRuns(group) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(-group, SIGKILL);
  }
}

std::string ShellQuoted(const std::string& word) {
  if (!word.empty() &&
      word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=./:,@%") ==
          std::string::npos)
    return word;
  // The word it's becomes 'it'\''s': the quote closes, an escaped quote follows, and it opens
  // again. An empty word becomes ''.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellCommand(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& word : argv) line += (line.empty() ? "" : " ") + ShellQuoted(word);
  return line;
}

std::string CommandOutput(const std::vector<std::string>& argv, int* status) {
  *status = -1;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  const std::vector<char*> pointers = Pointers(argv);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    const int input = open("/dev/null", O_RDONLY);
    if (input >= 0) dup2(input, 0);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  close(out[1]);
  // The output is read to its end before waitpid, since a child blocked on a full pipe could not
  // exit.
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got > 0)
      text.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
      break;
  }
  close(out[0]);
  if (pid < 0) return "";
  // A command ended by SIGTERM (15) gives 143; one that exec could not run gives 127 from the
  // child's _exit.
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return text;
}

}  // namespace host::app
