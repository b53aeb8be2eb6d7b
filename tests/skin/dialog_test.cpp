/*
 * Drives skinned dialogs built from the test layout through ScriptedDialog, whose optional
 * callback runs while the dialog initialises and hands work to the UI thread with RunOnUiThread.
 * Handlers go into the dialog's message map before DoModal, and each test ends the dialog itself
 * so that DoModal returns the code it chose. Menu choices are answered by a hook given to
 * AnswerMenus and cleared afterwards, and web views record their loads and scripts for WebLog to
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "scripted_dialog.h"
#include "skin/skin_controls.h"
#include "skin/skin_factory.h"
#include "skin/skin_testing.h"
#include "skin/skin_webview.h"
#include "support/temp_folder.h"

namespace {

using skin_test::kTestLayout;
using skin_test::ScriptedDialog;
using SkinUI::Testing::RunOnUiThread;

TEST(SkinDialog, EndsWithTheCodeGivenToEndDialogAndRunsTimers) {
    std::vector<WPARAM> ticks;
    // Timer 7 is started while the dialog initialises and fires every 5 ms.
    ScriptedDialog dialog(kTestLayout, [](ScriptedDialog& d) { d.SetTimer(7, 5); });
    dialog.map.AddHandle(WM_TIMER, [&](CSkinMsgTarget&, WPARAM id, LPARAM) -> LRESULT {
        ticks.push_back(id);
        // On the third tick the timer is killed before the dialog ends, so exactly three ticks are
        // recorded.
        if (ticks.size() == 3) {
            dialog.KillTimer(7);
            dialog.EndDialog(42);
        }
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(ticks, (std::vector<WPARAM>{7, 7, 7}));
    // Once DoModal has returned, the window no longer exists.
    EXPECT_EQ(dialog.GetHWND(), nullptr);

    // Ending during initialisation never shows the window.
    ScriptedDialog early(kTestLayout, [](ScriptedDialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(early.DoModal(), IDOK);
}

TEST(SkinDialog, ClicksReachTheMessageMapAsCommandsAndNotifications) {
    std::vector<std::pair<UINT, WPARAM>> seen;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        // The clicks run on the UI thread after the window exists, and each click returns whether
        // the view took it.
        RunOnUiThread([&] {
            const HWND hwnd = d.GetHWND();
            EXPECT_TRUE(SkinUI::Testing::ClickView(hwnd, 11));
            // View 22 is a radio button, so its click gives a command and then a radio-changed
            // notification, as the expected list below shows.
            EXPECT_TRUE(SkinUI::Testing::ClickView(hwnd, 22));
            EXPECT_TRUE(SkinUI::Testing::ClickView(hwnd, 23));
            // A view in state 3 takes no input, nor does a hidden one.
            d.GetChildById(11)->SetViewState(VIEW_STATE_DISABLED);
            EXPECT_FALSE(SkinUI::Testing::ClickView(hwnd, 11));
            d.GetChildById(23)->SetVisible(false);
            EXPECT_FALSE(SkinUI::Testing::ClickView(hwnd, 23));
            d.EndDialog(IDOK);
        });
    });
    auto record = [&](CSkinMsgTarget&, WPARAM w, LPARAM) -> LRESULT {
        seen.emplace_back(WM_COMMAND, w);
        return 0;
    };
    for (UINT id : {11u, 22u, 23u}) {
        dialog.map.AddCommandHandle(id, record);
    }
    CSkinView* radioSeen = nullptr;
    dialog.map.AddHandle(MSG_SKIN_RADIO_CHANGED,
                         [&](CSkinMsgTarget&, WPARAM w, LPARAM l) -> LRESULT {
                             seen.emplace_back(MSG_SKIN_RADIO_CHANGED, w);
                             radioSeen = reinterpret_cast<CSkinView*>(l);
                             return 0;
                         });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_COMMAND, 11}, {WM_COMMAND, 22}, {MSG_SKIN_RADIO_CHANGED, 22}, {WM_COMMAND, 23}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(radioSeen, dialog.GetChildById(22));
    // Clicking 22 unchecked 21, and view 20 is the group whose checked button GetChecked reports.
    EXPECT_FALSE(dialog.GetChild<CSkinRadioButton>(21)->GetCheck());
    EXPECT_EQ(CSkinRadioButton::GetChecked(dialog.GetChildById(20)), radioSeen);
    // Check box 23 stays checked even though it was hidden after being clicked.
    EXPECT_TRUE(dialog.GetChild<CSkinCheckBox>(23)->GetCheck());
}

TEST(SkinDialog, MenusSendTheChosenCommandAndEditsTakeTypedText) {
    UINT command = 0;
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        RunOnUiThread([&] {
            EXPECT_TRUE(SkinUI::Testing::TypeIntoEdit(d.GetHWND(), 30, L"user@example.com"));
            EXPECT_TRUE(SkinUI::Testing::ClickView(d.GetHWND(), 12));  // pops TestMenu.xml
        });
    });
    std::vector<UINT> offered;
    // The hook sees the ids the menu offers and returns the one to pick, here 1001.
    SkinUI::Testing::AnswerMenus([&](const std::wstring&, const std::vector<UINT>& ids) {
        offered = ids;
        return 1001u;
    });
    dialog.map.AddCommandHandle(1001, [&](CSkinMsgTarget&, WPARAM w, LPARAM) -> LRESULT {
        command = static_cast<UINT>(w);
        dialog.EndDialog(IDOK);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Cleared so that this hook does not answer the menus of later tests.
    SkinUI::Testing::AnswerMenus({});
    EXPECT_EQ(offered, (std::vector<UINT>{1000, 1001}));
    EXPECT_EQ(command, 1001u);
    EXPECT_EQ(dialog.GetChildById(30)->GetText(), L"user@example.com");
}

class RecordingWebView : public CSkinWebView {
public:
    // Loading starts only once the window exists.
    void OnWindowCreated() override { LoadURL(L"file:///loading.html"); }
    void OnPageLoaded() override {
        // The script runs after the load, so WebLog ends with the load and then the script.
        RunJavaScript(L"login('Tervane');");
        if (CSkinDialog* dialog = GetDialog()) {
            dialog->EndDialog(IDOK);
        }
    }
};

TEST(SkinDialog, WebViewsLoadOnceTheirWindowExistsAndReportTheLoad) {
    // From here the factory builds RecordingWebView for every CSkinWebView in a layout; the
    // default is registered again once the dialog has ended.
    CSkinFactory::GetInstance()->Register(L"CSkinWebView", [] { return new RecordingWebView; });
    ScriptedDialog dialog(kTestLayout);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CSkinFactory::GetInstance()->Register(L"CSkinWebView", [] { return new CSkinWebView; });
    const std::vector<std::wstring> log = SkinUI::Testing::WebLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], L"load file:///loading.html");
    EXPECT_EQ(log.back(), L"run login('Tervane');");
}

TEST(SkinDialog, GrabsTheWindowAsPng) {
    test_support::TempFolder folder;
    const std::filesystem::path png = folder.Path() / "dialog.png";
    ScriptedDialog dialog(kTestLayout, [&](ScriptedDialog& d) {
        // The position is set before the grab and must still read 60 after the dialog has ended.
        d.GetChild<CSkinProgress>(31)->SetPos(60);
        RunOnUiThread([&] {
            EXPECT_TRUE(SkinUI::Testing::GrabWindow(d.GetHWND(), png.wstring()));
            d.EndDialog(IDOK);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetChild<CSkinProgress>(31)->GetPos(), 60);
    ASSERT_TRUE(std::filesystem::exists(png));
    // The size check only rules out an empty or nearly empty file.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

}  // namespace
