/*
 * Caps each sleep at a process-wide limit, held in an atomic so it can change while other threads
 * sleep.
 */
#include "host/ui/system_sleep.h"

#include <atomic>
#include <thread>

#include "host/sdk/window.h"

namespace host {
namespace {

// Any thread may sleep.
std::atomic<long long> longestSleep{-1};

}  // namespace

void SetLongestSleep(std::chrono::milliseconds longest) { longestSleep = longest.count(); }

std::chrono::milliseconds LongestSleep() { return std::chrono::milliseconds(longestSleep.load()); }

}  // namespace host

void Sleep(unsigned milliseconds) {
  long long pause = milliseconds;
  const long long longest = host::longestSleep.load();
  // With a limit of 10, a request for 5000 pauses 10 ms; the initial -1 leaves requests unchanged.
  if (longest >= 0 && pause > longest) pause = longest;
  std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}
