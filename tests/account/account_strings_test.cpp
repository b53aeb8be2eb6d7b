// Every text key the account dialogs use is in both string tables of the shipped skin.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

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
    ASSERT_GT(used.size(), 40u);
    for (const std::string& key : used) {
        EXPECT_TRUE(english.count(key)) << key;
        EXPECT_TRUE(chinese.count(key)) << key;
    }
}

}  // namespace
