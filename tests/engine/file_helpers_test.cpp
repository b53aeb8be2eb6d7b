/*
 * Exercises the file helpers on real files in a temporary folder: appending narrow and wide text,
 * reading back as text or bytes, size and removal, plus the failures for missing folders and
 * directories. A second test checks that files the helpers create get owner-only permissions even
 * with an open umask, and that a symlink at the target path is refused rather than followed.
 */
#include "engine/file_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/strings.h"
#include "support/temp_folder.h"

namespace {

TEST(FileHelpers, AppendReadSizeAndRemove) {
    test_support::TempFolder folder;
    std::wstring path = folder.WideFolder() + L"log \u00e9.txt";
    EXPECT_FALSE(FileExists(path));
    std::string bytes;
    EXPECT_FALSE(ReadFileBytes(path, bytes));
    EXPECT_FALSE(FileExists(path));  // only ReadWholeFile creates a missing file
    EXPECT_EQ(FileSize(path), 0);
    EXPECT_EQ(ReadWholeFile(path), L"");
    EXPECT_TRUE(FileExists(path));  // reading creates a missing file

    EXPECT_TRUE(AppendNarrowText(path, L"100% %s %n\r\n"));  // never read as a format
    EXPECT_TRUE(AppendWideText(path, L"\u00e9"));
    EXPECT_EQ(ReadWholeFile(path), L"100% %s %n\r\n\u00e9");
    // 14 bytes: the 12 narrow characters plus the two-byte UTF-8 form of the accented letter.
    EXPECT_EQ(FileSize(path), 14);
    EXPECT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "100% %s %n\r\n\xc3\xa9");

    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(RemoveFile(path));
    EXPECT_FALSE(FileExists(path));
    std::wstring inMissingFolder = folder.WideFolder() + L"missing/x.txt";
    EXPECT_FALSE(AppendNarrowText(inMissingFolder, L"x"));
    // Reading inside a missing folder yields empty text and cannot create the file there.
    EXPECT_EQ(ReadWholeFile(inMissingFolder), L"");

    std::wstring emptyFolder = folder.WideFolder() + L"empty";
    std::filesystem::create_directory(folder.Path() / "empty");
    EXPECT_FALSE(RemoveFile(emptyFolder));  // a folder is not a file
    EXPECT_TRUE(FileExists(emptyFolder));
}

TEST(FileHelpers, FilesAreMadeForTheOwnerAloneAndLinksAreNotFollowed) {
    test_support::TempFolder folder;
    // With the mask at 0, owner-only permissions can only come from the helpers' own creation
    // mode; the mask is restored before the checks.
    const mode_t savedMask = umask(0);
    const std::wstring created = folder.WideFolder() + L"config.json";
    EXPECT_TRUE(AppendNarrowText(created, L"{\"password\":\"secret\"}"));
    const std::wstring read = folder.WideFolder() + L"read.txt";
    EXPECT_EQ(ReadWholeFile(read), L"");
    umask(savedMask);
    for (const std::wstring& path : {created, read}) {
        EXPECT_EQ(
            std::filesystem::status(WideToUtf8(path)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    // A link planted where a configuration file will be written, pointing at a victim file.
    const std::filesystem::path victim = folder.Path() / "victim";
    std::ofstream(victim) << "intact";
    const std::wstring planted = folder.WideFolder() + L"privoxy.cfg";
    std::filesystem::create_symlink(victim, WideToUtf8(planted));
    // Writing and reading through the planted link must both fail, and the victim's content below
    // must stay unchanged.
    EXPECT_FALSE(AppendNarrowText(planted, L"listen-address 0.0.0.0:80\n"));
    EXPECT_FALSE(AppendWideText(planted, L"x"));
    EXPECT_EQ(ReadWholeFile(planted), L"");
    EXPECT_EQ(FileSize(planted), 0);
    std::ifstream check(victim);
    std::string content((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "intact");
}

}  // namespace
