/*
 * Runs pieces of work through RunInLimitedChild, which hands each one a descriptor for its reply
 * and takes its return value as the status, 0 for success. One test sends a large reply and
 * expects it unchanged. The other lets the work fail in many ways and expects the matching
 * ChildEnd, a description that names the cause and no reply. That the test process is still there
 * to check this is part of the proof.
 */
#include "host/core/limited_child.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>

namespace host {
namespace {

// Kept small so that each limit is reached quickly. The descriptions quote these values: 256 MB, 2
// seconds and 1 MB.
ChildLimits Small() {
  ChildLimits limits;
  limits.memoryBytes = size_t{256} << 20;
  limits.seconds = 2;
  limits.replyBytes = 1 << 20;
  return limits;
}

TEST(LimitedChild, TheReplyComesBackWhole) {
  // The parent has to read while the child is still writing, or both would wait forever. The size
  // stays below the 1 MB reply limit.
  const std::string text(300000, 'x');  // more than a pipe holds at once
  ChildResult result =
      RunInLimitedChild(Small(), [&](int fd) { return WriteAllTo(fd, text.data(), text.size()) ? 0 : 1; });
  ASSERT_EQ(result.end, ChildEnd::Replied) << DescribeChildEnd(result, Small());
  EXPECT_EQ(std::string(result.reply.begin(), result.reply.end()), text);
}

// Touches every page, so that the memory is taken whether the limit is on the address space or on what
// is resident.
int Swallow(int) {
  std::vector<std::unique_ptr<char[]>> blocks;
  for (;;) {
    // Blocks of 16 MB, all kept alive by the vector, so sixteen of them already make up the 256
    // MB.
    blocks.emplace_back(new char[1 << 24]);
    std::memset(blocks.back().get(), 1, 1 << 24);
  }
}

// Deeper than any stack, with a way out the compiler cannot see past.
int Overflow(int depth) {
  // Being volatile, the array cannot be optimised away, so each call takes at least 4 KB of stack.
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == -1) return frame[0];
  // The addition after the call keeps it from being turned into a loop that uses no stack.
  return Overflow(depth + 1) + frame[0];
}

TEST(LimitedChild, EveryWayOfFailingIsTheChildsAloneAndSaysWhich) {
  const ChildLimits limits = Small();
  struct Case {
    const char* what;
    std::function<int(int)> work;
    ChildEnd end;
    const char* said;
  };
  const Case cases[] = {
      {"a crash", [](int) { return raise(SIGSEGV); }, ChildEnd::Crashed, "crashed"},
      {"an abort", [](int) -> int { std::abort(); }, ChildEnd::Crashed, "crashed"},
      {"an endless loop",
       [](int) {
         // pause takes no processor time, so only a limit on elapsed time can end this one.
         for (;;) pause();
         return 0;
       },
       ChildEnd::OutOfTime, "longer than 2 seconds"},
      {"a memory bomb", Swallow, ChildEnd::OutOfMemory, "more than 256 MB"},
      {"a bad_alloc", [](int) -> int { throw std::bad_alloc(); }, ChildEnd::OutOfMemory, "more than 256 MB"},
      {"endless recursion", [](int) { return Overflow(0); }, ChildEnd::Crashed, "crashed"},
      {"a failure", [](int fd) { return WriteAllTo(fd, "x", 1) ? 3 : 0; }, ChildEnd::Failed, "status 3"},
      {"too long a reply",
       [](int fd) {
         // Blocks of 64 KB: sixteen fill the 1 MB exactly and the next goes over. The work then
         // returns 0, but the end must still be TooLong.
         const std::vector<char> block(1 << 16);
         while (WriteAllTo(fd, block.data(), block.size())) {
         }
         return 0;
       },
       ChildEnd::TooLong, "more than 1 MB"},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunInLimitedChild(limits, c.work);
    const std::string said = DescribeChildEnd(result, limits);
    EXPECT_EQ(result.end, c.end) << c.what << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    // Holds even where bytes were sent, as by the failure that writes one byte before returning 3:
    // a partial reply is not handed on.
    EXPECT_TRUE(result.reply.empty()) << c.what;
  }
}

}  // namespace
}  // namespace host
