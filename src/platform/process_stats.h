#pragma once
// Figures about the running process, for the start-up benchmark.

#include <cstdint>

namespace platform {

// Milliseconds since the kernel started this process; -1 when unknown.
std::int64_t MillisecondsSinceProcessStart();

// Resident memory of this process in KiB; -1 when unknown.
std::int64_t ResidentMemoryKb();

}  // namespace platform
