// Every text key the account dialogs use is in both string tables of the shipped skin.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/text_scan.h"

namespace {

namespace fs = std::filesystem;

using test_support::Matches;
using test_support::ReadFile;

// Collects every IDS_ key defined in the two skin tables, and every L"IDS_..." literal found in
// the files of src/account, then checks each used key against both tables.
TEST(AccountStrings, EveryKeyTheDialogsUseIsInBothTables) {
    const fs::path strings = TERVANE_SOURCE_DIR "res/skin/strings";
    const std::regex tableKey(R"(key="(IDS_\w+)\")");
    const std::set<std::string> english = Matches(ReadFile(strings / "en.xml"), tableKey);
    const std::set<std::string> chinese = Matches(ReadFile(strings / "zh_CN.xml"), tableKey);
    std::set<std::string> used;
    for (const auto& entry : fs::directory_iterator(TERVANE_SOURCE_DIR "src/account")) {
        const auto keys = Matches(ReadFile(entry.path()), std::regex(R"(L"(IDS_\w+)\")"));
        used.insert(keys.begin(), keys.end());
    }
    // Requiring more than 40 used keys makes an empty or misdirected scan fail instead of passing
    // with nothing checked.
    ASSERT_GT(used.size(), 40u);
    for (const std::string& key : used) {
        EXPECT_TRUE(english.count(key)) << key;
        EXPECT_TRUE(chinese.count(key)) << key;
    }
}

}  // namespace
