/*
 * Checks that the executable folder and the temporary folder are both reported with a trailing
 * slash.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace {

TEST(Folders, ExecutableFolderHoldsTheTestBinaryAndEndsWithSeparator) {
    std::string folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // This holds only while the test binary is named platform_tests.
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_tests"));
}

TEST(Folders, TempFolderFollowsTmpdirWithTrailingSeparator) {
    const char* saved = getenv("TMPDIR");
    // The value is copied now because the setenv calls below may overwrite the string that getenv
    // returned.
    std::string restore = saved != nullptr ? saved : "";

    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(platform::TempFolder(), "/var/tmp/");
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(platform::TempFolder(), "/var/tmp/");
    // With TMPDIR unset, the folder falls back to /tmp/.
    unsetenv("TMPDIR");
    EXPECT_EQ(platform::TempFolder(), "/tmp/");

    if (saved != nullptr) {
        setenv("TMPDIR", restore.c_str(), 1);
    }
}

}  // namespace
