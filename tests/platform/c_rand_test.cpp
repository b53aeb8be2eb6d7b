/*
 * Checks that platform::CRand gives every new thread the same fixed starting sequence, so its
 * state is kept per thread, and that every draw stays within 0 to 32767. The helper collects the
 * draws on a fresh thread and joins it before returning them.
 */
#include "platform/c_rand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> FirstNumbersOfANewThread(size_t count) {
    std::vector<int> numbers;
    std::thread([&] {
        for (size_t i = 0; i < count; ++i) {
            numbers.push_back(platform::CRand());
        }
    }).join();
    return numbers;
}

TEST(CRand, EveryThreadDrawsTheRuntimeSequenceFromSeedOne) {
    const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    EXPECT_EQ(FirstNumbersOfANewThread(expected.size()), expected);
    // A second fresh thread must start from the same first number, not continue where the first
    // thread stopped.
    EXPECT_EQ(FirstNumbersOfANewThread(expected.size()), expected);  // not shared between threads
}

TEST(CRand, NumbersStayWithinFifteenBits) {
    for (int number : FirstNumbersOfANewThread(100000)) {
        ASSERT_GE(number, 0);
        ASSERT_LE(number, 32767);
    }
}

}  // namespace
