#include "host/render/worker_threads.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace host {
namespace {

// The pool lives as long as the process (its threads end with it), so that leaving the program while a
// render runs on another thread does not wait for that render.
class WorkerThreads {
 public:
  static WorkerThreads& Shared() {
    static WorkerThreads* pool = new WorkerThreads();
    return *pool;
  }

  bool Run(std::function<void()> task, std::function<void()> finished) {
    if (getpid() != owner_) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    if (idle_ <= tasks_.size()) {
      try {
        threads_.emplace_back([this] { Loop(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    tasks_.push_back({std::move(task), std::move(finished)});
    lock.unlock();
    wake_.notify_one();
    return true;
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
      ++idle_;
      // Told only once this thread counts as idle, so that a task given right after finds it and
      // starts no thread of its own.
      if (finished) {
        lock.unlock();
        finished();
        finished = nullptr;
        lock.lock();
      }
      wake_.wait(lock, [this] { return !tasks_.empty(); });
      --idle_;
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task.work();
      finished = std::move(task.finished);
      lock.lock();
    }
  }

  const pid_t owner_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
};

}  // namespace

bool RunOnWorkerThread(std::function<void()> task, std::function<void()> finished) {
  return WorkerThreads::Shared().Run(std::move(task), std::move(finished));
}

void VisitInParallel(size_t count, int threads, const std::function<void(size_t)>& visit) {
  struct Shared {
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable back;
    size_t running = 0;
  } shared;
  auto work = [&shared, &visit, count] {
    for (size_t i; (i = shared.next.fetch_add(1, std::memory_order_relaxed)) < count;) visit(i);
  };
  const size_t helpers = std::min<size_t>(count, static_cast<size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
  for (size_t h = 0; h < helpers; ++h) {
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      ++shared.running;
    }
    const bool started = RunOnWorkerThread(work, [&shared] {
      // Told while the lock is held: the caller cannot return before the lock is let go.
      std::lock_guard<std::mutex> lock(shared.mutex);
      --shared.running;
      shared.back.notify_all();
    });
    if (!started) {
      std::lock_guard<std::mutex> lock(shared.mutex);
      --shared.running;
      break;
    }
  }
  work();
  std::unique_lock<std::mutex> lock(shared.mutex);
  shared.back.wait(lock, [&shared] { return shared.running == 0; });
}

}  // namespace host
