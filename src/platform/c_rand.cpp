/*
 * A per-thread linear congruential generator giving 15-bit values.
 */
#include "platform/c_rand.h"

#include <cstdint>

namespace platform {

int CRand() {
    thread_local uint32_t state = 1;
    // From the seed 1: 1 * 214013 + 2531011 = 2745024, shifted right 16 gives 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace platform
