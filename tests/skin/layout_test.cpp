/*
 * Tests that loading a layout builds the expected view tree, and that broken input yields
 * placeholders instead of failures. They also cover the language-dependent string table, list rows
 * built from their own layout, and wide-format string handling. A custom view class is registered
 * with the skin factory at static-initialization time, so layouts can name it like any built-in
 * class. It records the attribute names the loader hands it.
 */
#include <gtest/gtest.h>

#include "skin/skin_controls.h"
#include "skin/skin_factory.h"
#include "skin/skin_listview.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"
#include "skin/skin_view.h"
#include "skin/skin_webview.h"

namespace {

// Appends each attribute name it receives, followed by ';', and then defers to the base class so
// the normal attribute handling still applies.
class CTestCustomView : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CTestCustomView"; }
    void InitAttribute(const std::wstring& name, const std::wstring& value) override {
        seenAttributes += name + L";";
        CSkinView::InitAttribute(name, value);
    }
    std::wstring seenAttributes;
};

// The lambda runs once while the test binary loads, before any test, so the factory can already
// create CTestCustomView when the first layout is read.
const bool registered = [] {
    CSkinFactory::GetInstance()->Register(L"CTestCustomView", [] { return new CTestCustomView; });
    return true;
}();

TEST(SkinLayout, BuildsTheViewTreeWithClassesTextsAndAttributes) {
    ASSERT_TRUE(registered);
    // The layout file is resolved against the skin that the global test environment loads.
    std::unique_ptr<CSkinView> root = SkinUI::LoadLayout(L"TestDialog.xml");
    EXPECT_EQ(root->GetRect().Width(), 400);
    // String keys are looked up in any attribute.
    EXPECT_EQ(root->GetAttribute(L"title"), L"Tervane");

    CSkinView* label = root->GetChildById(10);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), L"Hello");
    EXPECT_EQ(label->GetColorKey(), L"ID_COLOR_RED");
    EXPECT_EQ(label->GetAttributeLong(L"Code"), 1004);
    EXPECT_EQ(label->GetRect().left, 10);
    EXPECT_EQ(label->GetRect().bottom, 30);

    // Nested views are found from the root; each element gets its class.
    EXPECT_NE(FindView<CSkinRadioButton>(root.get(), 22), nullptr);
    EXPECT_NE(FindView<CSkinEdit>(root.get(), 30), nullptr);
    EXPECT_NE(FindView<CSkinProgress>(root.get(), 31), nullptr);
    EXPECT_NE(FindView<CSkinListView>(root.get(), 40), nullptr);
    EXPECT_NE(FindView<CSkinWebView>(root.get(), 60), nullptr);
    auto* custom = FindView<CTestCustomView>(root.get(), 50);
    ASSERT_NE(custom, nullptr);
    // The expected value holds exactly one name, so this fails if the loader passes the custom
    // element any attribute besides its id.
    EXPECT_EQ(custom->seenAttributes, L"id;");
    // Radio button 21 must come out of loading already checked.
    EXPECT_TRUE(FindView<CSkinRadioButton>(root.get(), 21)->GetCheck());
    // An id that no view has gives nullptr rather than an error.
    EXPECT_EQ(root->GetChildById(999), nullptr);
}

TEST(SkinLayout, BrokenInputGivesPlaceholdersInsteadOfFailures) {
    std::unique_ptr<CSkinView> root = SkinUI::LoadLayout(L"TestDialog.xml");
    // Element 51 names a class the factory does not know.
    CSkinView* unknown = root->GetChildById(51);
    ASSERT_NE(unknown, nullptr);  // the unknown class still takes its place and id
    EXPECT_EQ(unknown->GetAttribute(L"placeholder"), L"CNoSuchClass");

    // A layout file that does not exist still gives a non-null root, whose placeholder attribute
    // names the missing file.
    std::unique_ptr<CSkinView> missing = SkinUI::LoadLayout(L"NoSuchLayout.xml");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetAttribute(L"placeholder"), L"NoSuchLayout.xml");

    // A key missing from the string table comes back unchanged.
    EXPECT_EQ(SkinUI::GetString(L"IDS_NOT_IN_TABLE"), L"IDS_NOT_IN_TABLE");
    EXPECT_FALSE(SkinUI::ImageExists(L"missing.png"));
    // A missing image reports a positive size, so views sized from it still get some extent.
    const SkinUI::Size placeholder = SkinUI::GetImageSize(L"missing.png");
    EXPECT_GT(placeholder.cx, 0);
}

TEST(SkinLayout, StringTableFollowsTheLanguage) {
    SkinUI::SetSkinLanguage(L"zh_CN");
    EXPECT_EQ(SkinUI::GetString(L"IDS_APP_NAME"), L"岚舟加速器");
    // Switching back to "en" leaves the language as the environment set it for the tests that
    // follow.
    SkinUI::SetSkinLanguage(L"en");
    EXPECT_EQ(SkinUI::GetString(L"IDS_APP_NAME"), L"Tervane");
    EXPECT_EQ(SkinUI::GetColor(L"ID_COLOR_RED"), 0xffd93025u);
}

TEST(SkinListItem, TakesChildrenAndHeightFromItsLayout) {
    CSkinListView list;
    list.SetRect({0, 0, 300, 100});
    // Stderr is captured so that any warning printed while rows are added fails the check below.
    testing::internal::CaptureStderr();
    for (UINT i = 0; i < 3; ++i) {
        auto row = std::make_unique<CSkinListItem>(200012, L"Row.xml");
        row->SetData(static_cast<LPARAM>(i));
        list.AddItem(std::move(row));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a ListItem root is no error
    ASSERT_EQ(list.GetItemCount(), 3);
    // Row 2 starts at 80, so rows stack at the same height taken from Row.xml: 2 × 40 = 80.
    EXPECT_EQ(list.GetItem(2)->GetRect().top, 80);
    EXPECT_EQ(list.GetItem(2)->GetData(), 2);
    EXPECT_NE(list.GetItem(1)->GetChildById(100), nullptr);
    // No row is checked until SetChecked is called.
    EXPECT_EQ(list.GetChecked(), nullptr);
    list.SetChecked(list.GetItem(1));
    EXPECT_EQ(list.GetChecked(), list.GetItem(1));
    list.RemoveAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(SkinText, StringFormatReadsConversionsAsWindowsWideFormatsDo) {
    EXPECT_EQ(SkinUI::StringFormat(L"%s:%d", L"port", 1080), L"port:1080");
    // As in Windows wide printf, %hs and %S read narrow strings, %ls reads a wide one, and %C
    // reads a narrow char.
    EXPECT_EQ(SkinUI::StringFormat(L"%hs|%S|%ls|%C", "narrow", "too", L"wide", 'x'),
              L"narrow|too|wide|x");
    // %-4s left-aligns "ab" in four columns, giving "ab  ", and %% gives a literal percent sign.
    EXPECT_EQ(SkinUI::StringFormat(L"%-4s|%%s", L"ab"), L"ab  |%s");
    // Leading spaces are skipped, the sign is read, and parsing stops at the first non-digit, so "
    // -12abc" gives -12.
    EXPECT_EQ(SkinUI::StringToLong(L" -12abc"), -12);
}

}  // namespace
