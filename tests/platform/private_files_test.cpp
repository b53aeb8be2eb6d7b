/*
 * Checks where PrivateFolder puts a folder for this user and how it treats whatever already sits
 * at the chosen name. For each test the fixture points TMPDIR at a fresh temporary folder and
 * clears XDG_RUNTIME_DIR, then restores both afterwards. IsPrivateFolderOfOurs checks the result
 * with lstat, so a symlink is judged as a link and never followed.
 */
#include "platform/private_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs with XDG_RUNTIME_DIR and TMPDIR pointed as the case needs, restoring both after.
class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = getenv(name);
            // An unset variable is kept as nullopt so that TearDown unsets it again instead of
            // setting it to an empty string.
            saved_.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", base_.Path().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }

    // Owner and permission bits of a folder that is not a link.
    static bool IsPrivateFolderOfOurs(const std::string& path) {
        struct stat info {};
        // Only the permission bits are compared against 0700; the mask leaves out setuid, setgid
        // and sticky bits.
        return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == getuid() && (info.st_mode & 0777) == 0700;
    }

    std::string FixedName() const {
        // The fixed name in the temporary folder is the product name, a dash and our numeric uid,
        // for example ending in -1000 for uid 1000.
        return base_.Path().string() + "/Tervane-" + std::to_string(getuid());
    }

    test_support::TempFolder base_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(PrivateFolderTest, RuntimeFolderComesFirstThenTheTemporaryFolder) {
    test_support::TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    const std::string inRuntime = platform::PrivateFolder("Tervane");
    EXPECT_EQ(inRuntime, runtime.Path().string() + "/Tervane/");
    EXPECT_TRUE(IsPrivateFolderOfOurs(inRuntime));
    EXPECT_EQ(platform::PrivateFolder("Tervane"), inRuntime);  // found again, not made anew

    // An unset XDG_RUNTIME_DIR and one that names a missing folder must both fall back to the
    // fixed name in TMPDIR.
    for (bool runtimeMissing : {false, true}) {
        if (runtimeMissing) {
            setenv("XDG_RUNTIME_DIR", (runtime.Path() / "gone").c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        const std::string inTemp = platform::PrivateFolder("Tervane");
        EXPECT_EQ(inTemp, FixedName() + "/");
        EXPECT_TRUE(IsPrivateFolderOfOurs(inTemp));
    }
}

TEST_F(PrivateFolderTest, OwnFolderOpenToOthersIsNarrowed) {
    ASSERT_EQ(mkdir(FixedName().c_str(), 0777), 0);
    // chmod is called again because the umask reduces the mode passed to mkdir.
    chmod(FixedName().c_str(), 0777);
    EXPECT_EQ(platform::PrivateFolder("Tervane"), FixedName() + "/");
    EXPECT_TRUE(IsPrivateFolderOfOurs(FixedName()));
}

TEST_F(PrivateFolderTest, PreparedFolderOrLinkIsNeverUsed) {
    // What another local user could have placed under the fixed name before the client ran.
    test_support::TempFolder elsewhere;
    // A symlink placed at the fixed name, pointing into another folder.
    fs::create_directory_symlink(elsewhere.Path(), FixedName());
    std::string chosen = platform::PrivateFolder("Tervane");
    ASSERT_FALSE(chosen.empty());
    // The result must be some other private folder, and nothing may be created through the link,
    // which the emptiness check below confirms.
    EXPECT_NE(chosen, FixedName() + "/");
    EXPECT_TRUE(IsPrivateFolderOfOurs(chosen));
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));

    if (getuid() != 0) {
        GTEST_SKIP() << "a folder of another user can be prepared only as root";
    }
    fs::remove(FixedName());
    ASSERT_EQ(mkdir(FixedName().c_str(), 0777), 0);
    // Running as root lets the test give the folder to another uid, and a folder owned by anyone
    // else must be passed over just like the link.
    ASSERT_EQ(chown(FixedName().c_str(), 65534, 65534), 0);
    chosen = platform::PrivateFolder("Tervane");
    EXPECT_NE(chosen, FixedName() + "/");
    EXPECT_TRUE(IsPrivateFolderOfOurs(chosen));
}

}  // namespace
