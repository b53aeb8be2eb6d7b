/*
 * Checks WaitForWorkers against WorkerScope. With no scope open, the wait succeeds at once. While
 * a thread holds a scope, the wait returns false after its limit in milliseconds, and it returns
 * true as soon as the last scope is left, well before a long limit.
 */
#include "app/workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/event.h"

namespace {

TEST(Workers, WaitEndsWhenTheLastScopeIsLeftAndGivesUpAtItsLimit) {
    EXPECT_TRUE(WaitForWorkers(0));

    platform::Event leave(true);
    platform::Event entered(true);
    std::thread worker([&] {
        const WorkerScope busy;
        entered.Set();
        leave.Wait(10000);
    });
    ASSERT_TRUE(entered.Wait(5000));
    const auto start = std::chrono::steady_clock::now();
    // The 200 ms limit is passed while the worker still holds its scope, so the wait must give up.
    EXPECT_FALSE(WaitForWorkers(200));  // still inside: the wait gives up
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));

    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        leave.Set();
    });
    EXPECT_TRUE(WaitForWorkers(10000));  // woken when the scope is left, not at the limit
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    worker.join();
    releaser.join();
}

}  // namespace
