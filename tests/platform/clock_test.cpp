/*
 * Checks that TickCount counts milliseconds and that NowSeconds agrees with std::time to within
 * one second.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

TEST(Clock, TickCountAdvancesInMilliseconds) {
    uint32_t before = platform::TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Unsigned subtraction still gives the elapsed count if the 32-bit counter wraps between the
    // two reads.
    uint32_t elapsed = platform::TickCount() - before;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Clock, NowSecondsIsUnixTime) {
    int64_t now = platform::NowSeconds();
    EXPECT_LE(std::llabs(now - static_cast<int64_t>(std::time(nullptr))), 1);
}

}  // namespace
