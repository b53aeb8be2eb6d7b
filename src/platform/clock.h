#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a steady clock, wrapping at 32 bits like the Windows tick count; differences
// taken with unsigned arithmetic stay right across the wrap.
uint32_t TickCount();

// Seconds since 1970-01-01 UTC.
int64_t NowSeconds();

}  // namespace platform
