/*
 * Holds the last thread started for a slot behind a mutex. Starting, checking and reading the
 * handle all take the lock. Waiting is done on a copied handle outside the lock, so a long wait
 * never blocks a start. SessionWorkers drains all the slots under one time budget.
 */
#include "main/worker_slot.h"

#include "platform/clock.h"

// When the thread can't start, the previous handle stays in place.
bool WorkerSlot::StartUnlessRunning(std::function<void()> body) {
    std::lock_guard lock(mutex_);
    if (thread_.IsValid() && !thread_.HasEnded()) {
        return false;
    }
    platform::Thread started = platform::Thread::Start(std::move(body));
    if (!started.IsValid()) {
        return false;
    }
    thread_ = started;
    return true;
}

// This always starts a thread. The new thread waits on a copy of the previous handle and then runs
// body even if that wait timed out. The slot then tracks the new thread, so IsRunning covers the
// chained worker.
bool WorkerSlot::StartAfterPrevious(std::function<void()> body, uint32_t waitMs) {
    std::lock_guard lock(mutex_);
    platform::Thread started =
        platform::Thread::Start([previous = thread_, body = std::move(body), waitMs] {
            previous.Wait(waitMs);
            body();
        });
    if (!started.IsValid()) {
        return false;
    }
    thread_ = started;
    return true;
}

bool WorkerSlot::IsRunning() const {
    std::lock_guard lock(mutex_);
    return thread_.IsValid() && !thread_.HasEnded();
}

bool WorkerSlot::Wait(uint32_t timeoutMs) const {
    return Handle().Wait(timeoutMs);
}

platform::Thread WorkerSlot::Handle() const {
    std::lock_guard lock(mutex_);
    return thread_;
}

// One budget is shared by all the slots. For example, with 5000 ms in total, a first slot that
// takes 3000 ms leaves 2000 ms for the rest, and once the budget is spent later slots are only
// checked with 0. Unsigned subtraction keeps the elapsed time right across a tick-count wrap. Wait
// comes first in the && so that every slot is waited on.
bool SessionWorkers::StopAndDrain(uint32_t totalMs) {
    stopping.Set();
    const uint32_t start = platform::TickCount();
    bool allEnded = true;
    for (const WorkerSlot* slot : {&startup, &serverList, &connect, &disconnect, &billing}) {
        const uint32_t spent = platform::TickCount() - start;
        const uint32_t left = spent >= totalMs ? 0 : totalMs - spent;
        allEnded = slot->Wait(left) && allEnded;
    }
    return allEnded;
}
