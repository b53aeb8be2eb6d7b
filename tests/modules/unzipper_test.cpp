#include "modules/unzipper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "modules/download_job.h"
#include "support/temp_folder.h"
#include "zip_builder.h"

namespace fs = std::filesystem;
using test_support::TempFolder;
using test_support::WriteZip;
using test_support::ZipEntry;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every file, folder and link below root, as relative paths.
std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        found.push_back(fs::relative(item.path(), root).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class UnzipperTest : public ::testing::Test {
protected:
    fs::path Archive(const std::vector<ZipEntry>& entries) {
        fs::path zip = temp_.Path() / "module.zip";
        EXPECT_TRUE(WriteZip(zip, entries));
        return zip;
    }
    TempFolder temp_;
    fs::path target_ = temp_.Path() / "target";
};

TEST_F(UnzipperTest, ForwardSlashNamesUnpackIntoNestedFoldersWithModeAndTime) {
    fs::path zip = Archive({
        {"tools/", ""},
        {"tools/Utils/", ""},
        {"tools/Utils/DnsOpt", "#!/bin/sh\necho dns\n", 0100755},
        {"tools/netmon/NetRepair.txt", "notes", 0100644},
        {"ovpn", std::string(70000, 'x'), 0100755},  // several 20480-byte blocks
        {"readme.txt", "from a host without modes", 0, false},
    });
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    ASSERT_TRUE(unzipper.UnpackAll(target_.string()));
    EXPECT_EQ(unzipper.FailedEntries(), 0);
    EXPECT_EQ(Listing(target_),
              (std::vector<std::string>{"ovpn", "readme.txt", "tools", "tools/Utils",
                                        "tools/Utils/DnsOpt", "tools/netmon",
                                        "tools/netmon/NetRepair.txt"}));
    EXPECT_EQ(ReadAll(target_ / "tools/Utils/DnsOpt"), "#!/bin/sh\necho dns\n");
    EXPECT_EQ(ReadAll(target_ / "ovpn"), std::string(70000, 'x'));

    auto perms = [&](const char* name) { return fs::status(target_ / name).permissions(); };
    EXPECT_NE(perms("tools/Utils/DnsOpt") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(perms("ovpn") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(perms("tools/netmon/NetRepair.txt") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(perms("readme.txt") & fs::perms::owner_exec, fs::perms::none);

    // 2021-03-14 15:09:26 local time, to the two seconds a zip keeps.
    std::tm local{};
    local.tm_year = 121;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 15;
    local.tm_min = 9;
    local.tm_sec = 26;
    local.tm_isdst = -1;
    auto expected = std::chrono::system_clock::from_time_t(std::mktime(&local));
    auto written = std::chrono::file_clock::to_sys(fs::last_write_time(target_ / "ovpn"));
    EXPECT_LE(std::chrono::abs(written - expected), std::chrono::seconds(2));
}

TEST_F(UnzipperTest, FolderEntryAloneCreatesNothing) {
    fs::path zip = Archive({{"tools/", ""}, {"tools/Chrome/", ""}});
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    EXPECT_TRUE(unzipper.UnpackAll(target_.string()));
    EXPECT_TRUE(Listing(target_).empty());
}

// Hostile entries fail one by one, write nothing anywhere, and the good ones still unpack.
TEST_F(UnzipperTest, EntriesLeavingTheTargetOrMakingLinksAreRefused) {
    fs::path outside = temp_.Path() / "outside";
    fs::create_directories(outside);
    fs::create_directories(target_);
    fs::create_directory_symlink(outside, target_ / "linked");
    std::ofstream(outside / "victim") << "keep";
    fs::create_symlink(outside / "victim", target_ / "victim-link");

    const std::vector<ZipEntry> hostile = {
        {"../escaped", "x"},
        {"tools/../../escaped2", "x"},
        {(outside / "absolute").string(), "x"},
        {"linked/through-link", "x"},
        {"victim-link", "overwritten"},
        {"symlink", "/etc/passwd", 0120777},
        {std::string(130, 'n') + "/" + std::string(130, 'm'), "x"},  // 261 bytes
    };
    std::vector<ZipEntry> entries = hostile;
    entries.push_back({"good/file", "fine"});
    fs::path zip = Archive(entries);

    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    EXPECT_TRUE(unzipper.UnpackAll(target_.string()));
    EXPECT_EQ(unzipper.FailedEntries(), static_cast<int>(hostile.size()));
    EXPECT_EQ(ReadAll(target_ / "good/file"), "fine");
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"victim"});
    EXPECT_EQ(ReadAll(outside / "victim"), "keep");
    EXPECT_FALSE(fs::exists(temp_.Path() / "escaped"));
    EXPECT_FALSE(fs::exists(temp_.Path() / "escaped2"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target_ / "symlink")));
    EXPECT_FALSE(fs::exists(target_ / std::string(130, 'n')));
}

// Sizes that lie: never more than the entry declares, nothing beyond the total cap, and a
// damaged entry is not left behind.
TEST_F(UnzipperTest, WrittenBytesAreBoundedByDeclaredSizesAndTheCap) {
    ZipEntry claimsLess{"claims-less", std::string(5000, 'a')};
    claimsLess.declaredSize = 100;
    ZipEntry bomb{"bomb", "tiny"};
    bomb.declaredSize = static_cast<long long>(CUnzipper::kTotalLimit) + 1;
    fs::path zip = Archive({claimsLess, bomb, {"ok", "fine"}});

    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    EXPECT_TRUE(unzipper.UnpackAll(target_.string()));
    EXPECT_EQ(unzipper.FailedEntries(), 2);
    EXPECT_FALSE(fs::exists(target_ / "claims-less"));
    EXPECT_FALSE(fs::exists(target_ / "bomb"));
    EXPECT_EQ(ReadAll(target_ / "ok"), "fine");
}

TEST_F(UnzipperTest, DamagedEntryFailsAndIsRemoved) {
    fs::path zip = Archive({{"data", std::string(4096, 'q')}});
    // Flip a byte inside the compressed data (after the 30-byte local header and the name).
    std::fstream file(zip, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(30 + 4 + 2);
    char byte = 0;
    file.read(&byte, 1);
    file.seekp(30 + 4 + 2);
    byte = static_cast<char>(byte ^ 0x55);
    file.write(&byte, 1);
    file.close();

    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    EXPECT_TRUE(unzipper.UnpackAll(target_.string()));
    EXPECT_EQ(unzipper.FailedEntries(), 1);
    EXPECT_FALSE(fs::exists(target_ / "data"));
}

TEST_F(UnzipperTest, ExistingFileIsReplacedNotAppendedTo) {
    fs::create_directories(target_);
    std::ofstream(target_ / "ovpn") << std::string(9000, 'o');
    fs::path zip = Archive({{"ovpn", "new", 0100755}});
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    EXPECT_TRUE(unzipper.UnpackAll(target_.string()));
    EXPECT_EQ(ReadAll(target_ / "ovpn"), "new");
}

TEST_F(UnzipperTest, DefaultFolderIsTheArchivePathWithoutItsExtension) {
    fs::path zip = Archive({{"a", "1"}});
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.Open(zip.string()));
    EXPECT_EQ(unzipper.DefaultFolder(), (temp_.Path() / "module").string());
    EXPECT_TRUE(unzipper.UnpackAll());
    EXPECT_EQ(ReadAll(temp_.Path() / "module" / "a"), "1");
}

// What the module step makes of archives and targets that cannot work.
TEST_F(UnzipperTest, ModuleUnpackFailsForUnusableArchivesAndTargets) {
    fs::path good = Archive({{"ovpn", "program", 0100755}});
    fs::path empty = temp_.Path() / "empty.zip";
    ASSERT_TRUE(WriteZip(empty, {}));
    fs::path garbage = temp_.Path() / "garbage.zip";
    std::ofstream(garbage) << "this is no zip archive";
    fs::path truncated = temp_.Path() / "truncated.zip";
    std::string whole = ReadAll(good);
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
    fs::path fileTarget = temp_.Path() / "a-file";
    std::ofstream(fileTarget) << "x";

    struct Case {
        fs::path zip;
        fs::path target;
        bool unpacked;
    };
    const Case cases[] = {
        {good, temp_.Path() / "new" / "nested" / "folder", true},
        {empty, target_, false},
        {garbage, target_, false},
        {truncated, target_, false},
        {temp_.Path() / "missing.zip", target_, false},
        {good, fileTarget, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnpackModule(Utf8ToWide(c.zip.string()), Utf8ToWide(c.target.string())),
                  c.unpacked)
            << c.zip;
    }
    EXPECT_EQ(ReadAll(temp_.Path() / "new" / "nested" / "folder" / "ovpn"), "program");
    EXPECT_EQ(ReadAll(fileTarget), "x");
}

}  // namespace
