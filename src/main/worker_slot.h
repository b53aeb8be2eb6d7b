#pragma once
// The main window runs at most one worker of each kind. The UI thread and the workers both ask
// "start it unless it runs", so the check and the start are one step under the slot's lock.

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/event.h"
#include "platform/thread.h"

class WorkerSlot {
public:
    // Starts `body` on a new thread unless this slot's worker still runs. False when one runs
    // or no thread could be started.
    bool StartUnlessRunning(std::function<void()> body);
    // Starts `body` now; it begins once the previous worker of this slot has ended (waited
    // for at most `waitMs`). For requests that must not be lost when the last worker is still
    // on its way out.
    bool StartAfterPrevious(std::function<void()> body, uint32_t waitMs);
    bool IsRunning() const;
    // True when no worker of this slot runs any more within `timeoutMs`.
    bool Wait(uint32_t timeoutMs) const;
    // The handle of the last worker (ended or not); empty before the first start.
    platform::Thread Handle() const;

private:
    mutable std::mutex mutex_;
    platform::Thread thread_;
};

// Every worker kind of the main window, and the signal that tells sleeping workers to end.
struct SessionWorkers {
    WorkerSlot startup;
    WorkerSlot serverList;
    WorkerSlot connect;
    WorkerSlot disconnect;
    WorkerSlot billing;
    // Set once when the window ends; workers wait on it instead of sleeping.
    platform::Event stopping{true};

    // Sets `stopping` and waits for every worker, `totalMs` in all. True when all have ended.
    bool StopAndDrain(uint32_t totalMs);
};
