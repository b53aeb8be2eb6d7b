/*
 * Reads the steady clock for millisecond ticks and the system clock for whole seconds.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

uint32_t TickCount() {
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps only the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

int64_t NowSeconds() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
}

}  // namespace platform
