#include "engine/file_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

TEST(FileHelpers, AppendReadSizeAndRemove) {
    test_support::TempFolder folder;
    std::wstring path = folder.WideFolder() + L"log \u00e9.txt";
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(FileSize(path), 0);
    EXPECT_EQ(ReadWholeFile(path), L"");
    EXPECT_TRUE(FileExists(path));  // reading creates a missing file

    EXPECT_TRUE(AppendNarrowText(path, L"100% %s %n\r\n"));  // never read as a format
    EXPECT_TRUE(AppendWideText(path, L"\u00e9"));
    EXPECT_EQ(ReadWholeFile(path), L"100% %s %n\r\n\u00e9");
    EXPECT_EQ(FileSize(path), 14);

    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(RemoveFile(path));
    EXPECT_FALSE(FileExists(path));
    std::wstring inMissingFolder = folder.WideFolder() + L"missing/x.txt";
    EXPECT_FALSE(AppendNarrowText(inMissingFolder, L"x"));
    EXPECT_EQ(ReadWholeFile(inMissingFolder), L"");

    std::wstring emptyFolder = folder.WideFolder() + L"empty";
    std::filesystem::create_directory(folder.Path() / "empty");
    EXPECT_FALSE(RemoveFile(emptyFolder));  // a folder is not a file
    EXPECT_TRUE(FileExists(emptyFolder));
}

}  // namespace
