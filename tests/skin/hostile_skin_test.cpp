/*
 * Loads a skin folder of malformed and extreme files and checks that strings, colours, layouts,
 * windows and menus fall back to placeholders or bounded values instead of failing. The helpers
 * build nested layouts, measure how deep views go and read a PNG's size. TestSkinBack reloads the
 * test skin when a test ends, even when an assertion leaves it early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "skin/qt/images.h"
#include "skin/skin_dialog.h"
#include "skin/skin_factory.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_view.h"
#include "support/temp_folder.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Builds depth nested views with ids 1 to depth inside a 100 by 100 window; for example Nested(2)
// gives an outer view with id 1 holding an inner view with id 2.
std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) {
        xml += "<CSkinView id=\"" + std::to_string(i + 1) + "\">";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</CSkinView>";
    }
    return "<Window width=\"100\" height=\"100\">" + xml + "</Window>";
}

// Counts levels including the view itself, so a view with no children has depth 1 and the root
// window counts as one level.
int Depth(const CSkinView& view) {
    int deepest = 0;
    for (const CSkinView* child : view.GetChildren()) {
        deepest = std::max(deepest, Depth(*child));
    }
    return deepest + 1;
}

// Width and height from a PNG file's header.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& png) {
    unsigned char header[24] = {};
    std::ifstream(png, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) {
        // A PNG file stores width and height big-endian in its first chunk, at bytes 16 and 20,
        // after the 8-byte signature and the chunk's length and type.
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 |
               uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

// Puts the test skin back whatever the test did.
struct TestSkinBack {
    ~TestSkinBack() { SkinUI::LoadMySkin(L"" TERVANE_TEST_SKIN, L""); }
};

TEST(SkinRobustness, HostileSkinFilesGivePlaceholdersInsteadOfCrashes) {
    test_support::TempFolder folder;
    const std::filesystem::path skin = folder.Path();
    // Files that parse but hold no element at all, and one cut off in the middle.
    WriteFile(skin / "colors.xml", "<!-- no colours -->");
    WriteFile(skin / "strings/en.xml", "<?xml version=\"1.0\"?><!-- no strings -->");
    WriteFile(skin / "layouts/Empty.xml", "<!-- no views -->");
    WriteFile(skin / "menus/Broken.xml", "<Menu><Item id=\"1\" text=");
    WriteFile(skin / "layouts/Huge.xml",
              "<Window width=\"2147483647\" height=\"2147483647\">"
              "<CSkinView id=\"1\" x=\"2147483647\" y=\"-2147483648\" width=\"2147483647\" "
              "height=\"2147483647\" text=\"big\" fontsize=\"2147483647\"/></Window>");
    WriteFile(skin / "layouts/Deep.xml", Nested(90));        // deeper than a layout may be
    WriteFile(skin / "layouts/Deeper.xml", Nested(100000));  // deeper than the parser takes
    TestSkinBack restore;
    ASSERT_TRUE(SkinUI::LoadMySkin(skin.wstring(), L""));

    // A missing string comes back as its own key.
    EXPECT_EQ(SkinUI::GetString(L"IDS_APP_NAME"), L"IDS_APP_NAME");
    EXPECT_EQ(SkinUI::GetColor(L"ID_COLOR_RED"), 0xffff00ffu);
    // An empty layout and one too deep for the parser both become a placeholder view whose
    // placeholder attribute names the file.
    EXPECT_EQ(SkinUI::LoadLayout(L"Empty.xml")->GetAttribute(L"placeholder"), L"Empty.xml");
    EXPECT_EQ(SkinUI::LoadLayout(L"Deeper.xml")->GetAttribute(L"placeholder"), L"Deeper.xml");
    // A layout deeper than allowed still loads, with at most 66 levels counting the root.
    EXPECT_LE(Depth(*SkinUI::LoadLayout(L"Deep.xml")), 66);

    std::unique_ptr<CSkinView> huge = SkinUI::LoadLayout(L"Huge.xml");
    const SkinUI::Rect rect = huge->GetChildById(1)->GetRect();
    // Positions and sizes at the int limits must not overflow into a zero or negative width or
    // height.
    EXPECT_GT(rect.right, rect.left);  // no wrap-around
    EXPECT_GT(rect.bottom, rect.top);

    // The window of a huge layout stays within a screen's reach and draws.
    CSkinDialog dialog(L"Huge.xml");
    const std::filesystem::path png = skin / "huge.png";
    SkinUI::Testing::RunOnUiThread([&] {
        EXPECT_TRUE(SkinUI::Testing::GrabWindow(dialog.GetHWND(), png.wstring()));
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const auto [width, height] = PngSize(png);
    EXPECT_GT(width, 0u);
    EXPECT_LE(width, 4096u);
    EXPECT_LE(height, 4096u);

    SkinUI::Testing::AnswerMenus([](const std::wstring&, const std::vector<UINT>&) { return 1u; });
    // The menu file is cut off, so even with the hook answering 1, PopupMenu returns 0.
    EXPECT_EQ(SkinUI::PopupMenu(nullptr, L"Broken.xml", {}, {}, 0, nullptr), 0u);
    SkinUI::Testing::AnswerMenus({});
}

TEST(SkinRobustness, AnImageInHandOutlivesLoadingTheSkinAgain) {
    // A painter on another thread may hold an image while the skin is loaded again.
    TestSkinBack restore;
    // The reference to the placeholder image for a missing file is kept across the reload, and its
    // 24-pixel width and colour must still read correctly afterwards.
    const QImage& held = skin::SkinImage(L"no-such-image.png");  // the placeholder
    ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_TEST_SKIN, L""));
    EXPECT_EQ(held.width(), 24);
    EXPECT_EQ(held.pixelColor(20, 2), QColor(255, 0, 255));
}

}  // namespace
