#include "app/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Paths, InitFromTheExecutableGivesFoldersWithSeparatorAndTheDatabaseBeside) {
    ASSERT_TRUE(InitProcessPaths());
    EXPECT_EQ(ModuleFolder().back(), L'/');
    EXPECT_EQ(TempFolder().back(), L'/');
    EXPECT_EQ(DatabasePath(), ModuleFolder() + L"config.db");
    EXPECT_TRUE(std::filesystem::exists(ModuleFolder() + L"app_tests"));
    EXPECT_STREQ(kProductName, L"Tervane");
}

}  // namespace
