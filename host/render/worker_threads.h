// Threads kept from render to render: a small movie's frames take less time than starting a thread per
// worker for each of its renders. A thread runs one task after another and waits, idle, between them.
#pragma once

#include <cstddef>
#include <functional>

namespace host {

// Runs the task on an idle thread of the process's pool, or on one started for it; false when none can
// be started, and in a child forked from the process that made the pool, which has none of its threads.
// `finished` runs on that thread after the task, once the thread is idle again: a caller that waits for it
// and then gives the next task finds the thread free.
bool RunOnWorkerThread(std::function<void()> task, std::function<void()> finished);

// The same task on up to n threads at once, given at once; returns on how many it runs.
size_t RunOnWorkerThreads(size_t n, const std::function<void()>& task, const std::function<void()>& finished);

// Calls visit(i) for every i below count, on up to `threads` threads at once (the caller's among them),
// and returns when all have returned. Each i is visited once, by one thread.
void VisitInParallel(size_t count, int threads, const std::function<void(size_t)>& visit);

}  // namespace host
