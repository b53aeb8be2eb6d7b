#pragma once
// A detached worker thread with a handle that tells whether it has ended. Copies of the
// handle share the same thread; the thread keeps running when every handle is gone.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/event.h"

namespace platform {

class Thread {
public:
    Thread() = default;  // no thread: counts as ended

    // Starts `body` on a new detached thread. Returns an empty handle when no thread could
    // be created.
    static Thread Start(std::function<void()> body);

    bool IsValid() const { return ended_ != nullptr; }
    bool HasEnded() const;
    // True when the thread ended within timeoutMs.
    bool Wait(uint32_t timeoutMs = kInfinite) const;

private:
    std::shared_ptr<Event> ended_;
};

}  // namespace platform
