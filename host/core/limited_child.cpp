/*
 * Forks a child that runs the given work under resource limits, while the parent collects its
 * bytes from a pipe and watches the clock. The parent loop reads until the pipe ends, then polls
 * for the child's exit; a broken limit leads to a kill at the top of the next turn. Afterwards the
 * reason for the kill, or else the exit status, becomes a ChildEnd. Only a child that ended with
 * status 0 keeps its reply.
 */
#include "host/core/limited_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Set under a sanitizer: the address space limit is then left out and the parent polls
// ResidentBytes instead.
#define SKELVANE_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SKELVANE_SHADOW_MEMORY 1
#endif
#endif

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// The child's status when an allocation failed at its memory limit.
constexpr int kNoMemoryStatus = 125;

// Sets the soft limit only and does not raise it: with a soft stack limit of 8 MB, a request for
// 64 MB leaves 8 MB. A request above the hard limit is cut down to it, since setrlimit would
// refuse it.
void LowerLimit(int resource, rlim_t value) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < value) value = limit.rlim_max;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < value) return;
  limit.rlim_cur = value;
  setrlimit(resource, &limit);
}

[[noreturn]] void BeTheChild(const ChildLimits& limits, const std::function<int(int fd)>& work, int fd, pid_t parent) {
  // The caller's handlers are not the child's: its interruption, and its crash, end it plainly, so that the
  // caller sees the signal (a sanitizer's or fuzzer's handler would report the crash as the caller's own).
  for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(s, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died between fork and prctl, and then no death signal would come. A
  // changed parent id shows that.
  if (getppid() != parent) _exit(127);
  LowerLimit(RLIMIT_CORE, 0);
  LowerLimit(RLIMIT_STACK, limits.stackBytes);
  // One second above the parent's deadline, 61 for 60, so for single-threaded work the parent's
  // clock normally runs out first.
  LowerLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.seconds) + 1);
#ifndef SKELVANE_SHADOW_MEMORY
  // A sanitizer's shadow memory is address space already taken: there the parent watches the resident size.
  LowerLimit(RLIMIT_AS, limits.memoryBytes);
#endif
  // Stays at this value when work throws bad_alloc, which the parent reads as OutOfMemory.
  int status = kNoMemoryStatus;
  try {
    status = work(fd);
  } catch (const std::bad_alloc&) {
  }
  _exit(status);
}

#ifdef SKELVANE_SHADOW_MEMORY
// The child's resident bytes, or 0 when they cannot be told.
size_t ResidentBytes(pid_t child) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(child));
  std::FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  unsigned long size = 0, resident = 0;
  // The first two fields of statm are total and resident size in pages, hence the multiplication
  // by the page size. A failed read gives 0, which exceeds no limit.
  const bool read = std::fscanf(file, "%lu %lu", &size, &resident) == 2;
  std::fclose(file);
  return read ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
#endif

}  // namespace

bool WriteAllTo(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A pipe may take only part of the bytes, so the loop goes on from where the last write stopped.
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

ChildResult RunInLimitedChild(const ChildLimits& limits, const std::function<int(int fd)>& work) {
  ChildResult result;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    result.detail = errno;
    return result;
  }
  // Taken before the fork, so the child has the id to compare with getppid.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    result.detail = errno;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return result;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    BeTheChild(limits, work, pipeEnds[1], parent);
  }
  // Needed for the end of the pipe to show: while the parent held a write end, read would not
  // return 0 and the loop would run to the deadline.
  close(pipeEnds[1]);
  const int fd = pipeEnds[0];

  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.seconds);
  // Replied here means that there is no reason to kill so far.
  ChildEnd killedFor = ChildEnd::Replied;
  bool open = true;
  int status = 0;
  bool reaped = false;
  uint8_t buffer[1 << 16];
  while (!reaped) {
    if (Clock::now() >= deadline) killedFor = ChildEnd::OutOfTime;
#ifdef SKELVANE_SHADOW_MEMORY
    if (ResidentBytes(child) > limits.memoryBytes) killedFor = ChildEnd::OutOfMemory;
#endif
    if (killedFor != ChildEnd::Replied) {
      // SIGKILL cannot be caught, so the blocking wait that follows ends and leaves no zombie.
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (open) {
      pollfd wait{fd, POLLIN, 0};
      // Waits at most 20 ms, so a silent child does not hold up the limit checks above.
      const int ready = poll(&wait, 1, 20);
      if (ready < 0 && errno != EINTR) open = false;
      if (ready <= 0) continue;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        // The end of the pipe is not the end of the child: it may have closed fd and run on, so
        // later turns wait for its exit.
        open = false;
        continue;
      }
      // Tested before the bytes are added, so the reply does not grow past replyBytes; exactly
      // replyBytes is still accepted.
      if (result.reply.size() + static_cast<size_t>(n) > limits.replyBytes) {
        killedFor = ChildEnd::TooLong;
        continue;
      }
      result.reply.insert(result.reply.end(), buffer, buffer + n);
      continue;
    }
    // Does not block, because the deadline still applies to a child that has finished writing.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      reaped = true;
    } else if (done == 0 || errno == EINTR) {
      usleep(5000);
    } else {
      break;  // not ours to wait for any more: taken as a crash below
    }
  }
  close(fd);

  // Comes before the status, which would show the parent's own SIGKILL as a crash.
  if (killedFor != ChildEnd::Replied) {
    result.end = killedFor;
  } else if (reaped && WIFEXITED(status)) {
    result.detail = WEXITSTATUS(status);
    result.end = result.detail == 0                 ? ChildEnd::Replied
                 : result.detail == kNoMemoryStatus ? ChildEnd::OutOfMemory
                                                    : ChildEnd::Failed;
  } else if (reaped && WIFSIGNALED(status)) {
    // The kernel ends a child at its CPU limit with SIGXCPU, or SIGKILL past the hard limit.
    const int signal = WTERMSIG(status);
    result.end = signal == SIGXCPU ? ChildEnd::OutOfTime : ChildEnd::Crashed;
    result.detail = signal;
  } else {
    result.end = ChildEnd::Crashed;
  }
  // A child can fail after sending part of its reply; those bytes are dropped.
  if (result.end != ChildEnd::Replied) result.reply.clear();
  return result;
}

std::string DescribeChildEnd(const ChildResult& result, const ChildLimits& limits) {
  switch (result.end) {
    case ChildEnd::Replied:
      return "ended well";
    case ChildEnd::Failed:
      return "stopped with status " + std::to_string(result.detail);
    case ChildEnd::Crashed:
      // Detail is 0 when the child could not be waited for, so there is no signal to name.
      return std::string("crashed (") + (result.detail ? strsignal(result.detail) : "lost") + ")";
    case ChildEnd::OutOfTime:
      return "took longer than " + std::to_string(limits.seconds) + " seconds";
    case ChildEnd::OutOfMemory:
      // Shifting by 20 turns bytes into MB: the default 2 << 30 gives 2048.
      return "needed more than " + std::to_string(limits.memoryBytes >> 20) + " MB of memory";
    case ChildEnd::TooLong:
      return "gave more than " + std::to_string(limits.replyBytes >> 20) + " MB";
    case ChildEnd::NotStarted:
      return std::string("could not be started (") + std::strerror(result.detail) + ")";
  }
  return "ended in an unknown way";
}

}  // namespace host
