#include "app/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/strings.h"
#include "support/temp_folder.h"

namespace {

TEST(Paths, InitFromTheExecutableGivesFoldersWithSeparatorAndTheDatabaseBeside) {
    ASSERT_TRUE(InitProcessPaths());
    EXPECT_EQ(ModuleFolder().back(), L'/');
    EXPECT_EQ(TempFolder().back(), L'/');
    EXPECT_EQ(DatabasePath(), ModuleFolder() + L"config.db");
    EXPECT_TRUE(std::filesystem::exists(ModuleFolder() + L"app_tests"));
    EXPECT_STREQ(kProductName, L"Tervane");
}

TEST(Paths, TheTempFolderIsTheUsersPrivateFolderOfTheProduct) {
    // Helpers' files with secrets go there: never the shared temporary folder itself.
    test_support::TempFolder runtime;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ASSERT_TRUE(InitProcessPaths());
    saved != nullptr ? setenv("XDG_RUNTIME_DIR", restore.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(TempFolder(), runtime.WideFolder() + L"Tervane/");
    struct stat info {};
    ASSERT_EQ(stat(WideToUtf8(TempFolder()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
