#include "host/render/worker_threads.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace host {
namespace {

// How long a thread stays awake for what comes next before it sleeps: the next step of a render (the
// encoding of its movie after its last frames) mostly comes within that, and a sleeping thread takes tens
// of microseconds to wake, which every step of a small movie would wait for. Longer costs more processor
// time than it saves (a one-core render's figure counts its workers' waiting too).
constexpr std::chrono::microseconds kAwake{100};

// Waits, awake for a while and then asleep on `wake`, until done() holds; lock is held when it returns.
template <typename Done>
void AwaitAwake(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, const std::atomic<uint64_t>& changes,
                Done done) {
  if (done()) return;
  const uint64_t seen = changes.load(std::memory_order_acquire);
  lock.unlock();
  const auto until = std::chrono::steady_clock::now() + kAwake;
  while (changes.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  lock.lock();
  wake.wait(lock, done);
}

// The pool lives as long as the process (its threads end with it), so that leaving the program while a
// render runs on another thread does not wait for that render.
class WorkerThreads {
 public:
  static WorkerThreads& Shared() {
    static WorkerThreads* pool = new WorkerThreads();
    return *pool;
  }

  // Gives the task to up to n threads at once, under one lock; returns how many took it.
  size_t Run(size_t n, const std::function<void()>& task, const std::function<void()>& finished) {
    if (getpid() != owner_ || n == 0) return 0;
    std::unique_lock<std::mutex> lock(mutex_);
    size_t given = 0;
    for (; given < n; ++given) {
      if (idle_ <= tasks_.size()) {
        try {
          threads_.emplace_back([this] { Loop(); });
        } catch (const std::system_error&) {
          break;
        }
        // Idle from its start: a thread not yet running takes a task as soon as it does.
        ++idle_;
      }
      tasks_.push_back({task, finished});
    }
    given_.fetch_add(1, std::memory_order_release);
    lock.unlock();
    if (given == 1)
      wake_.notify_one();
    else if (given > 1)
      wake_.notify_all();
    return given;
  }

 private:
  WorkerThreads() : owner_(getpid()) {}
  struct Task {
    std::function<void()> work, finished;
  };

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::function<void()> finished;
    for (;;) {
      // Told only once this thread counts as idle, so that a task given right after finds it and
      // starts no thread of its own.
      if (finished) {
        lock.unlock();
        finished();
        finished = nullptr;
        lock.lock();
      }
      AwaitAwake(lock, wake_, given_, [this] { return !tasks_.empty(); });
      --idle_;
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task.work();
      finished = std::move(task.finished);
      task = Task{};
      lock.lock();
      ++idle_;
    }
  }

  const pid_t owner_;
  std::atomic<uint64_t> given_{0};  // how many times tasks were given
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
};

}  // namespace

bool RunOnWorkerThread(std::function<void()> task, std::function<void()> finished) {
  return WorkerThreads::Shared().Run(1, task, finished) == 1;
}

size_t RunOnWorkerThreads(size_t n, const std::function<void()>& task, const std::function<void()>& finished) {
  return WorkerThreads::Shared().Run(n, task, finished);
}

void VisitInParallel(size_t count, int threads, const std::function<void(size_t)>& visit) {
  struct Shared {
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable back;
    std::atomic<uint64_t> returned{0};
    size_t running = 0;
  } shared;
  auto work = [&shared, &visit, count] {
    for (size_t i; (i = shared.next.fetch_add(1, std::memory_order_relaxed)) < count;) visit(i);
  };
  const size_t helpers = std::min<size_t>(count, static_cast<size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
  {
    // Counted before any can return.
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.running = helpers;
  }
  const size_t started = RunOnWorkerThreads(helpers, work, [&shared] {
    // Told while the lock is held: the caller cannot return before the lock is let go.
    std::lock_guard<std::mutex> lock(shared.mutex);
    --shared.running;
    shared.returned.fetch_add(1, std::memory_order_release);
    shared.back.notify_all();
  });
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.running -= helpers - started;
  }
  work();
  std::unique_lock<std::mutex> lock(shared.mutex);
  AwaitAwake(lock, shared.back, shared.returned, [&shared] { return shared.running == 0; });
}

}  // namespace host
