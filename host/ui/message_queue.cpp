/*
 * Holds one queue for the whole program, first in, first out. Posting adds a message under the
 * mutex and then signals; waiting returns without taking anything, so the caller follows it with
 * TakePostedMessage, which never blocks.
 */
#include "host/ui/message_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace host {
namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<PostedMessage> messages;
  uint64_t wakeCount = 0;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

bool TakePostedMessage(PostedMessage* message) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  if (queue.messages.empty()) return false;
  *message = queue.messages.front();
  queue.messages.pop_front();
  return true;
}

void WaitForPostedMessage(std::chrono::steady_clock::time_point deadline) {
  Queue& queue = TheQueue();
  std::unique_lock lock(queue.mutex);
  // A wake counts only as a change from this value, so one that came before the wait is not seen.
  // A message already queued ends the wait at once, and a spurious wakeup changes neither
  // condition and goes back to sleep.
  uint64_t wakes = queue.wakeCount;
  queue.posted.wait_until(lock, deadline, [&] { return !queue.messages.empty() || queue.wakeCount != wakes; });
}

void WakeMessageWaiters() {
  Queue& queue = TheQueue();
  {
    std::lock_guard lock(queue.mutex);
    ++queue.wakeCount;
  }
  queue.posted.notify_all();
}

void ClearPostedMessages() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.messages.clear();
}

}  // namespace host

void PostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  host::Queue& queue = host::TheQueue();
  {
    std::lock_guard lock(queue.mutex);
    queue.messages.push_back({window, message, wParam, lParam});
  }
  queue.posted.notify_all();
}
