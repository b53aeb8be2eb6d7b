#pragma once
// A waitable event with Windows semantics: manual-reset events stay signalled until Reset;
// auto-reset events release one waiter and clear themselves.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

class Event {
public:
    explicit Event(bool manualReset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was signalled within timeoutMs (kInfinite waits without limit).
    bool Wait(uint32_t timeoutMs = kInfinite);

private:
    const bool manualReset_;
    bool signalled_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace platform
