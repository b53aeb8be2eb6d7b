#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Event, ManualResetStaysSignalledUntilReset) {
    platform::Event event(true);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(10));
}

TEST(Event, AutoResetReleasesOneWaiterAndClears) {
    platform::Event event(false, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));

    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(300)) {
                ++released;
            }
        });
    }
    event.Set();
    for (auto& t : waiters) {
        t.join();
    }
    EXPECT_EQ(released.load(), 1);
}

TEST(Event, ManualResetReleasesEveryWaiter) {
    platform::Event event(true);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait()) {
                ++released;
            }
        });
    }
    event.Set();
    for (auto& t : waiters) {
        t.join();
    }
    EXPECT_EQ(released.load(), 4);
}

// The post-and-wait handshake: the waiter frees the event as soon as Wait returns, while the
// thread that set it may still be inside Set. Under AddressSanitizer a Set that touches the
// event after releasing its lock shows up here.
TEST(Event, WaiterMayFreeTheEventAsSoonAsItIsReleased) {
    constexpr int kRounds = 2000;
    std::atomic<platform::Event*> shared{nullptr};
    std::thread setter([&] {
        for (int round = 0; round < kRounds; ++round) {
            platform::Event* event = nullptr;
            while ((event = shared.exchange(nullptr)) == nullptr) {
                std::this_thread::yield();
            }
            event->Set();
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        auto* event = new platform::Event(true);
        shared = event;
        EXPECT_TRUE(event->Wait(10000));
        delete event;
    }
    setter.join();
}

}  // namespace
