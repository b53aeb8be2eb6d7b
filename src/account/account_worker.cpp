/*
 * Counts running account workers under one mutex so WaitForAccountWorkers can block until the
 * count reaches zero. The count goes up before the thread starts, so a wait begun right after
 * StartAccountWorker already sees it.
 */
#include "account/account_worker.h"

#include <chrono>
#include <condition_variable>

#include "platform/thread.h"

namespace {

std::mutex countMutex;
std::condition_variable countChanged;
int running = 0;

}  // namespace

bool StartAccountWorker(std::function<void()> body) {
    {
        std::lock_guard lock(countMutex);
        ++running;
    }
    const platform::Thread thread = platform::Thread::Start([body = std::move(body)]() mutable {
        body();
        body = nullptr;  // what the worker held goes before it counts as ended
        std::lock_guard lock(countMutex);
        --running;
        countChanged.notify_all();
    });
    // The thread never ran, so the increment made above is undone here.
    if (!thread.IsValid()) {
        std::lock_guard lock(countMutex);
        --running;
        countChanged.notify_all();
        return false;
    }
    return true;
}

bool WaitForAccountWorkers(uint32_t timeoutMs) {
    std::unique_lock lock(countMutex);
    return countChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [] { return running == 0; });
}
