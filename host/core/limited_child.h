// Work that may crash, loop or swallow memory on outside input, done in a child process with limits on its
// memory, time and stack. Whatever becomes of the child, the caller gets its bytes or a reason, never the
// child's fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct ChildLimits {
  size_t memoryBytes = size_t{2} << 30;  // address space, or resident memory under a sanitizer
  int seconds = 60;                      // from the start, however the child spends it
  size_t stackBytes = size_t{64} << 20;
  size_t replyBytes = size_t{256} << 20;  // the most the child may send back
};

enum class ChildEnd {
  Replied,      // ran to its end with status 0; the reply is what it sent
  Failed,       // ended by itself with another status (detail)
  Crashed,      // ended by a signal (detail) other than the limits'
  OutOfTime,    // killed at the time limit
  OutOfMemory,  // killed at the memory limit
  TooLong,      // killed for sending more than replyBytes
  NotStarted,   // no child could be made (detail: errno)
};

struct ChildResult {
  ChildEnd end = ChildEnd::NotStarted;
  int detail = 0;
  std::vector<uint8_t> reply;
};

// Runs work(fd) in a child made by fork; what it writes to fd is the reply, what it returns its exit
// status (125 is kept for an allocation that failed at the memory limit). The child does nothing of the caller's on its
// way out (no exit handlers, no stdio flush), keeps no handler of SIGINT or SIGTERM and dies with the caller.
ChildResult RunInLimitedChild(const ChildLimits& limits, const std::function<int(int fd)>& work);

// Why a child gave no reply, in words that follow its name in a message ("crashed (Segmentation fault)").
std::string DescribeChildEnd(const ChildResult& result, const ChildLimits& limits);

// Writes all the bytes to fd; false when it cannot.
bool WriteAllTo(int fd, const void* data, size_t size);

}  // namespace host
