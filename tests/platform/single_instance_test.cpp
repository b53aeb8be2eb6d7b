/*
 * Checks the single-instance lock. The first Acquire for a product name in a folder wins and any
 * later one gets null, NotifyRunning reaches the winner's callback, and releasing the winner frees
 * the name again. Edge cases cover a folder that cannot hold the lock file, a lock file owned by
 * another user, and two processes racing through the probe helper.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/event.h"
#include "support/temp_folder.h"

namespace {

TEST(SingleInstance, SecondAcquireFailsAndActivatesTheFirstUntilItEnds) {
    test_support::TempFolder folder;
    platform::Event activated(true);
    auto first = platform::SingleInstance::Acquire(
        "Tervane", [&] { activated.Set(); }, folder.Path().string());
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(platform::SingleInstance::Acquire("Tervane", {}, folder.Path().string()), nullptr);
    // Another product name is another instance.
    EXPECT_NE(platform::SingleInstance::Acquire("Other", {}, folder.Path().string()), nullptr);

    EXPECT_TRUE(platform::SingleInstance::NotifyRunning("Tervane", folder.Path().string()));
    // The callback may run after NotifyRunning returns, so the event is waited on with a timeout
    // rather than checked at once.
    EXPECT_TRUE(activated.Wait(5000));

    // Destroying the instance releases the lock; after that NotifyRunning finds nobody and the
    // name can be taken again.
    first.reset();
    EXPECT_FALSE(platform::SingleInstance::NotifyRunning("Tervane", folder.Path().string()));
    EXPECT_NE(platform::SingleInstance::Acquire("Tervane", {}, folder.Path().string()), nullptr);
}

TEST(SingleInstance, AFolderWithoutRoomForTheLockDoesNotClaimAnotherInstance) {
    test_support::TempFolder folder;
    const std::string missing = (folder.Path() / "no" / "such").string();
    // When the lock file cannot be created, the caller is treated as the only instance instead of
    // being refused.
    EXPECT_NE(platform::SingleInstance::Acquire("Tervane", {}, missing), nullptr);
}

TEST(SingleInstance, ALockFileOfAnotherUserIsRefusedAndWeRunAsTheOneInstance) {
    if (getuid() != 0) {
        GTEST_SKIP() << "a file of another user can be prepared only as root";
    }
    // Another local user made our lock file in a shared folder and holds its lock.
    test_support::TempFolder folder;
    // The lock file is named after the product, a dash, our uid and .lock.
    const std::string lockPath =
        (folder.Path() / ("Tervane-" + std::to_string(getuid()) + ".lock")).string();
    const int foreign = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(foreign, 0);
    ASSERT_EQ(fchown(foreign, 65534, 65534), 0);
    // The foreign file is locked so that honouring it would refuse us.
    ASSERT_EQ(flock(foreign, LOCK_EX | LOCK_NB), 0);

    testing::internal::CaptureStderr();
    auto instance = platform::SingleInstance::Acquire("Tervane", {}, folder.Path().string());
    const std::string said = testing::internal::GetCapturedStderr();
    // The foreign file is not used: Acquire still succeeds and says why on stderr.
    EXPECT_NE(instance, nullptr);
    EXPECT_NE(said.find("belongs to another user"), std::string::npos) << said;
    close(foreign);
}

}  // namespace

namespace {

TEST(SingleInstance, OfTwoProcessesStartedTogetherExactlyOneRuns) {
    test_support::TempFolder folder;
    const std::string out = (folder.Path() / "out.txt").string();
    const std::string probe = std::string(SINGLE_INSTANCE_PROBE) + " " + folder.Path().string();
    // Both probes start in the background of one shell, with their output going to one file, and
    // wait makes system return only after both have exited.
    const std::string command = "(" + probe + " & " + probe + " & wait) > " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream lines(out);
    std::multiset<std::string> seen{std::istream_iterator<std::string>(lines), {}};
    // The output, read word by word, must hold exactly one acquired and one refused in either
    // order, which the winner's hold of about 1.5 seconds makes sure overlaps.
    EXPECT_EQ(seen, (std::multiset<std::string>{"acquired", "refused"}));
}

}  // namespace
