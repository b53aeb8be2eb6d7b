/*
 * Counts live WorkerScope objects in one process-wide counter guarded by a mutex. The last scope
 * to end wakes every waiter, and WaitForWorkers sleeps on that condition until the count is zero
 * or the timeout passes.
 */
#include "app/workers.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};

// Never destroyed: a worker may still leave its scope while the process exits.
Running& TheRunning() {
    static Running* running = new Running;
    return *running;
}

}  // namespace

WorkerScope::WorkerScope() {
    Running& running = TheRunning();
    std::lock_guard lock(running.mutex);
    ++running.count;
}

WorkerScope::~WorkerScope() {
    Running& running = TheRunning();
    std::lock_guard lock(running.mutex);
    if (--running.count == 0) {
        running.idle.notify_all();
    }
}

bool WaitForWorkers(uint32_t timeoutMs) {
    Running& running = TheRunning();
    std::unique_lock lock(running.mutex);
    // The predicate is checked before any sleeping, so the call returns true at once when no scope
    // is alive, and it also absorbs spurious wakeups.
    return running.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&running] { return running.count == 0; });
}
