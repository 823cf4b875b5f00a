/*
 * Starts a child program with its output and error joined in one pipe, cuts what arrives into
 * lines and collects the exit status. Start comes first, ReadLine is then called until it sets
 * *ended, and Wait reaps the child. Until that Wait pid_ stays set, so Running is also true for a
 * child that has exited but was not waited for.
 */
#include "host/editor/production_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace host::editor {

ChildProgram::~ChildProgram() {
  if (pid_ > 0) {
    Terminate();
    Wait();
  }
  if (output_ >= 0) close(output_);
}

bool ChildProgram::Start(const std::vector<std::string>& argv, std::string* why) {
  int pipeEnds[2];
  // Both ends close on exec, but the copies dup2 makes of the write end do not, so the child keeps
  // only its output and error.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child gets the default signal mask: the editor blocks its stop signals for a thread of its own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int failed = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent held this end open, the pipe would never report its end and ReadLine would
  // not set *ended.
  close(pipeEnds[1]);
  if (failed != 0) {
    close(pipeEnds[0]);
    pid_ = -1;
    *why = std::strerror(failed);
    return false;
  }
  output_ = pipeEnds[0];
  return true;
}

std::optional<std::string> ChildProgram::ReadLine(std::chrono::milliseconds wait, bool* ended) {
  *ended = false;
  for (;;) {
    // A carriage return ends a line too, so progress rewritten in place arrives step by step;
    // "a\r\nb\n" gives "a", "" and "b".
    const size_t end = pending_.find_first_of("\n\r");
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (output_ < 0) {
      *ended = true;
      if (pending_.empty()) return std::nullopt;
      // Text after the last line end is still handed over, together with *ended; the next call
      // then gives nothing.
      return std::exchange(pending_, {});
    }
    pollfd p{output_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(wait.count()));
    if (ready == 0) return std::nullopt;
    if (ready < 0 && errno == EINTR) continue;
    char buffer[4096];
    const ssize_t got = ready > 0 ? read(output_, buffer, sizeof buffer) : -1;
    if (got > 0) {
      pending_.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    close(output_);
    output_ = -1;
  }
}

int ChildProgram::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // SIGTERM is 15, so a child ended by Terminate's signal gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProgram::Terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

}  // namespace host::editor
