/*
 * Checks Thread handles: Start runs the function, Wait with a timeout and HasEnded report when it
 * ends, copies share one thread, and a default handle counts as already ended.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

namespace {

TEST(Thread, ReportsWhenItHasEnded) {
    platform::Event release(true);
    platform::Thread thread = platform::Thread::Start([&] { release.Wait(); });
    ASSERT_TRUE(thread.IsValid());
    EXPECT_FALSE(thread.HasEnded());
    // A 20 ms wait times out while the thread is still blocked on the event.
    EXPECT_FALSE(thread.Wait(20));
    release.Set();
    EXPECT_TRUE(thread.Wait(5000));
    EXPECT_TRUE(thread.HasEnded());
}

TEST(Thread, CopiesShareTheThreadAndAnEmptyHandleCountsAsEnded) {
    platform::Thread empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(empty.HasEnded());
    EXPECT_TRUE(empty.Wait(0));

    platform::Event release(true);
    platform::Thread original = platform::Thread::Start([&] { release.Wait(); });
    platform::Thread copy = original;
    release.Set();
    EXPECT_TRUE(copy.Wait(5000));
    EXPECT_TRUE(original.HasEnded());
}

}  // namespace
