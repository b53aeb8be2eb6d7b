/*
 * Tests WorkerSlot: StartUnlessRunning admits one worker at a time under contention,
 * StartAfterPrevious queues a body behind the running worker, and Wait and IsRunning report when
 * the slot is empty. It also tests SessionWorkers: StopAndDrain wakes workers that sleep on the
 * stopping event and returns false within its limit while another worker is still running.
 */
#include "main/worker_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The UI thread and several workers ask at once: one worker of the kind runs, never two.
TEST(WorkerSlot, RacingStartsRunOneWorkerAtATime) {
    WorkerSlot slot;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> started{0};
    platform::Event release(true);
    auto body = [&] {
        // This records the highest number of bodies ever running at once. On failure,
        // compare_exchange_weak reloads seen, so the loop ends once mostAtOnce is at least now.
        const int now = ++running;
        int seen = mostAtOnce;
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        ++started;
        // The body blocks until release is set, so the slot stays busy through all 8 × 50 = 400
        // start requests, and exactly one of them may be accepted.
        release.Wait(5000);
        --running;
    };
    std::vector<std::thread> askers;
    std::atomic<int> accepted{0};
    for (int i = 0; i < 8; ++i) {
        askers.emplace_back([&] {
            for (int j = 0; j < 50; ++j) {
                accepted += slot.StartUnlessRunning(body) ? 1 : 0;
            }
        });
    }
    for (std::thread& asker : askers) {
        asker.join();
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(slot.IsRunning());
    release.Set();
    ASSERT_TRUE(slot.Wait(5000));
    EXPECT_FALSE(slot.IsRunning());
    EXPECT_EQ(mostAtOnce, 1);
    // Once Wait returns, the slot accepts a new worker.
    EXPECT_TRUE(slot.StartUnlessRunning([] {}));
    EXPECT_TRUE(slot.Wait(5000));
}

TEST(WorkerSlot, ALateRequestRunsOnceThePreviousWorkerIsOut) {
    WorkerSlot slot;
    platform::Event release(true);
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondSawFirstDone{false};
    ASSERT_TRUE(slot.StartUnlessRunning([&] {
        release.Wait(5000);
        firstDone = true;
    }));
    // The call is accepted while the first worker is still blocked. The second body then reads
    // firstDone, which proves it ran only after the first had finished.
    ASSERT_TRUE(slot.StartAfterPrevious([&] { secondSawFirstDone = firstDone.load(); }, 5000));
    release.Set();
    ASSERT_TRUE(slot.Wait(5000));
    EXPECT_TRUE(secondSawFirstDone);
}

TEST(SessionWorkers, DrainingWakesSleepersAndGivesUpOnAStuckWorkerInTime) {
    SessionWorkers workers;
    platform::Event stuck(true);
    // The billing worker sleeps on workers.stopping, so a drain can wake it. The connect worker
    // ignores that event and holds on for up to 10 s.
    ASSERT_TRUE(workers.billing.StartUnlessRunning([&] { workers.stopping.Wait(600000); }));
    ASSERT_TRUE(workers.connect.StartUnlessRunning([&] { stuck.Wait(10000); }));
    const auto start = std::chrono::steady_clock::now();
    // With a 300 ms limit, the drain returns false because the connect worker is still stuck, yet
    // it must come back well under 3 s and leave billing finished.
    EXPECT_FALSE(workers.StopAndDrain(300));
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, std::chrono::seconds(3));
    EXPECT_FALSE(workers.billing.IsRunning());
    stuck.Set();
    // Once the stuck worker is released, a second drain succeeds.
    EXPECT_TRUE(workers.StopAndDrain(5000));
}

}  // namespace
