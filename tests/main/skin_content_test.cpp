// The skin folder as shipped: both string tables carry the same keys, every key a layout or
// menu names is in them, and the small dialogs of the main window can be shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/text_scan.h"

#include "skin/skin_app.h"
#include "skin/skin_dialog.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"

namespace {

namespace fs = std::filesystem;

// The path points into the source tree, so the tests read the skin as stored there rather than any
// copied output.
const fs::path kSkinSource = TERVANE_SOURCE_DIR "res/skin";

using test_support::Matches;
using test_support::ReadFile;

std::set<std::string> TableKeys(const char* table) {
    // Collects the value of each key attribute made of IDS_ and word characters into a set, so
    // duplicates count once and order does not matter.
    return Matches(ReadFile(kSkinSource / "strings" / table), std::regex(R"(key="(IDS_\w+)\")"));
}

TEST(SkinContent, BothStringTablesHoldEveryKeyTheLayoutsAndMenusName) {
    const std::set<std::string> english = TableKeys("en.xml");
    const std::set<std::string> chinese = TableKeys("zh_CN.xml");
    // Without this guard, two empty tables would compare equal and every membership check below
    // would be skipped.
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(english, chinese);

    // Any quoted IDS_ string in a layout or menu file counts as used, whatever attribute holds it.
    const std::regex usedKey(R"("(IDS_\w+)\")");
    for (const char* folder : {"layouts", "menus"}) {
        for (const auto& entry : fs::directory_iterator(kSkinSource / folder)) {
            for (const std::string& key : Matches(ReadFile(entry.path()), usedKey)) {
                EXPECT_TRUE(english.count(key)) << key << " in " << entry.path().filename();
            }
        }
    }
}

TEST(SkinContent, ProxyHelpDialogShowsAndCloses) {
    int argc = 1;
    char name[] = "main_tests";
    char* argv[] = {name, nullptr};
    // As a plain TEST, this case builds its own application scope and loads the skin itself.
    SkinUI::ApplicationScope scope(argc, argv);
    ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane"));
    const fs::path shot = TERVANE_BINARY_DIR "proxy-help.png";
    fs::remove(shot);
    CSkinDialog help(L"ProxySetDialog.xml");
    SkinUI::Testing::RunOnUiThread(
        [&] {
            EXPECT_TRUE(SkinUI::Testing::GrabWindow(help.GetHWND(), shot.wstring()));
            help.EndDialog(IDOK);
        },
        50);
    // DoModal returns IDOK only if the queued callback ran and ended the dialog.
    EXPECT_EQ(help.DoModal(), IDOK);
    EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
