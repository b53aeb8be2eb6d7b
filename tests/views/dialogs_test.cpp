// The close, about and browser dialogs, and the registration of the client's view classes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/paths.h"
#include "app/settings_store.h"
#include "skin/skin_controls.h"
#include "skin/skin_factory.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_text.h"
#include "views/about_dialog.h"
#include "views/close_dialog.h"
#include "views/views_environment.h"
#include "views/web_browser.h"

namespace {

using SkinUI::Testing::ClickView;
using SkinUI::Testing::RunOnUiThread;

struct CloseCase {
    const char* name;
    bool chooseExit;
    bool remember;
    UINT button;
    INT_PTR result;
    const wchar_t* storedOnCloseExit;  // null: no value stored
};

// A fresh config.db.
void ClearSettings() {
    // Deleting the database file makes every key absent at the start, so any stored OnCloseExit
    // can only come from the dialog under test. A missing file is not an error for
    // std::filesystem::remove.
    std::filesystem::remove(std::filesystem::path(DatabasePath()));
}

// Each case starts from a fresh settings store. The clicks are queued for the UI thread 20 ms
// ahead, so they run inside the message loop that DoModal enters.
TEST(CloseDialog, AnswersAndWhatItRemembers) {
    const CloseCase cases[] = {
        {"exit, not remembered", true, false, CCloseDialog::kConfirmButton, 6, nullptr},
        {"tray, remembered", false, true, CCloseDialog::kConfirmButton, 7, L"0"},
        {"exit, remembered", true, true, CCloseDialog::kConfirmButton, 6, L"1"},
        {"cancelled", true, true, CCloseDialog::kCancelButton, 2, nullptr},
    };
    for (const CloseCase& c : cases) {
        ClearSettings();
        CCloseDialog dialog;
        // The lambda is queued before DoModal is called, because DoModal does not return until one
        // of the clicked buttons ends the dialog.
        RunOnUiThread(
            [&] {
                if (c.chooseExit) {
                    // When the exit option is not clicked, the option the dialog opened with stays
                    // selected. With fresh settings, that is the tray option, 100004, as the
                    // CloseChooseID check below shows.
                    EXPECT_TRUE(ClickView(dialog.GetHWND(), CCloseDialog::kExitOption));
                }
                if (c.remember) {
                    EXPECT_TRUE(ClickView(dialog.GetHWND(), CCloseDialog::kRememberBox));
                }
                EXPECT_TRUE(ClickView(dialog.GetHWND(), c.button));
            },
            20);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        // OnCloseExit is written only when the remember box is ticked and the confirm button ends
        // the dialog: "tray, remembered" stores "0" and "exit, remembered" stores "1". In
        // "cancelled" the box is ticked, yet nothing is stored.
        EXPECT_EQ(SettingsStore::HasKey(L"OnCloseExit"), c.storedOnCloseExit != nullptr) << c.name;
        if (c.storedOnCloseExit != nullptr) {
            // The "?" default never equals an expected value, so a key that HasKey reported but
            // that cannot be read still fails here.
            EXPECT_EQ(SettingsStore::ReadText(L"OnCloseExit", L"?"), c.storedOnCloseExit) << c.name;
        }
        // CloseChooseID is saved in every case, the cancelled one included: 100005 after the exit
        // option was clicked, 100004 otherwise.
        EXPECT_EQ(SettingsStore::ReadInt(L"CloseChooseID", 0), c.chooseExit ? 100005 : 100004)
            << c.name;
    }
}

TEST(CloseDialog, OpensOnTheRememberedOptionAndTheWindowCloseSavesTheChoice) {
    ClearSettings();
    // Storing the exit option's ID beforehand means the dialog must open with the exit radio
    // button checked, not the tray one.
    SettingsStore::WriteInt(L"CloseChooseID", 100005);
    bool exitChecked = false;
    CCloseDialog dialog;
    RunOnUiThread(
        [&] {
            // This is read before the tray click below changes it, so it records the state the
            // dialog opened with.
            exitChecked = dialog.GetChild<CSkinRadioButton>(CCloseDialog::kExitOption)->GetCheck();
            EXPECT_TRUE(ClickView(dialog.GetHWND(), 100004));  // the tray option
            // Ending through HandleEndDialog makes DoModal return IDCANCEL. Even so, the radio
            // choice lands in CloseChooseID, while OnCloseExit stays unwritten.
            dialog.HandleEndDialog();                          // the window's close button
        },
        20);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(exitChecked);
    EXPECT_EQ(SettingsStore::ReadInt(L"CloseChooseID", 0), 100004);
    EXPECT_FALSE(SettingsStore::HasKey(L"OnCloseExit"));
}

TEST(AboutDialog, ShowsVersionDateAndContacts) {
    CAboutDialog dialog;
    // The labels are read only after DoModal returns, from the child views the dialog object still
    // holds.
    RunOnUiThread([&] { dialog.EndDialog(IDOK); }, 20);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetChildById(101)->GetText(), L"Version: V2.9 Beta");
    EXPECT_EQ(dialog.GetChildById(102)->GetText(), L"Released: 2016-11-05");
    EXPECT_EQ(dialog.GetChildById(103)->GetText(), L"Chat: 800 012 4417");
    EXPECT_EQ(dialog.GetChildById(104)->GetText(), L"E-mail: support@tervane.net");
}

// Web log lines from `from` on.
std::vector<std::wstring> WebLogSince(size_t from) {
    std::vector<std::wstring> log = SkinUI::Testing::WebLog();
    // The min clamps `from` to the log's length. For example, from 5 with a 3-line log gives
    // begin()+3 == end(), so an empty vector comes back instead of an iterator past the end.
    return {log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end()};
}

TEST(WebBrowser, QueuedScriptsRunOnceThePageIsReadyAndANewPageDropsThem) {
    // The log's size is taken first, so lines logged by earlier tests are left out of the
    // comparison.
    const size_t start = SkinUI::Testing::WebLog().size();
    CWebBrowser* browser = nullptr;
    views_test::LayoutDialog dialog(L"BrowserDialog.xml", [&](views_test::LayoutDialog& d) {
        // All before the window exists: only the last page is loaded, and only the script
        // asked for after it runs.
        browser = d.GetChild<CWebBrowser>(CBrowserDialog::kBrowserView);
        browser->Navigate(L"file:///first.html");
        browser->RunScript(L"dropped();");
        browser->Navigate(L"file:///second.html");
        browser->RunScript(L"queued();");
        // CurrentURL already reports the last requested page, although the window does not exist
        // yet and nothing has loaded.
        EXPECT_EQ(browser->CurrentURL(), L"file:///second.html");
    });
    RunOnUiThread(
        [&] {
            browser->RunScript(L"atOnce();");  // the page is ready by now
            dialog.EndDialog(IDOK);
        },
        300);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The script queued during setup runs after the load. atOnce, asked for once the page is
    // ready, follows it directly without waiting in the queue.
    const std::vector<std::wstring> expected = {L"load file:///second.html", L"run queued();",
                                                L"run atOnce();"};
    EXPECT_EQ(WebLogSince(start), expected);
}

TEST(WebBrowser, BrowserDialogOpensItsPage) {
    const size_t start = SkinUI::Testing::WebLog().size();
    CBrowserDialog dialog(L"file:///help.html");
    RunOnUiThread([&] { dialog.EndDialog(IDOK); }, 200);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The URL given to the constructor is loaded exactly once, and nothing else reaches the log.
    EXPECT_EQ(WebLogSince(start), std::vector<std::wstring>{L"load file:///help.html"});
}

// Every element of the client's main window layout that names a class with a fallback gets
// a view of that class, not of the fallback.
TEST(ViewRegistration, MainWindowLayoutUsesNoFallbackClass) {
    std::ifstream file(std::filesystem::path(SkinUI::GetLayoutPath(L"MainDialog.xml")));
    std::stringstream text;
    text << file.rdbuf();
    const std::string layout = text.str();
    std::map<std::wstring, int> expected;
    // Captures the tag name of each element that has a fallback attribute before its closing '>'.
    // For example, `<CWebBrowser id="3" fallback="...">` adds one to expected[L"CWebBrowser"]. The
    // tag name must be followed by whitespace.
    const std::regex element(R"re(<(\w+)\s[^>]*fallback=")re");
    for (std::sregex_iterator it(layout.begin(), layout.end(), element), end; it != end; ++it) {
        ++expected[SkinUI::UTF8ToUnicode((*it)[1].str())];
    }
    // Without this, a layout file that failed to open (an empty string, so no matches) would make
    // the loops below pass with nothing checked.
    ASSERT_FALSE(expected.empty());

    std::unique_ptr<CSkinView> root = SkinUI::LoadLayout(L"MainDialog.xml");
    std::map<std::wstring, int> made;
    // It is held in a std::function so the lambda can call itself. It counts each view in the
    // loaded tree by its class name, children included.
    std::function<void(const CSkinView&)> count = [&](const CSkinView& view) {
        ++made[view.GetClassName()];
        for (const CSkinView* child : view.GetChildren()) {
            count(*child);
        }
    };
    count(*root);
    for (const auto& [className, number] : expected) {
        // For a class that was never built, made[className] yields 0, so an element that fell back
        // shows as 0 against its expected count.
        EXPECT_EQ(made[className], number) << SkinUI::UnicodeToUTF8(className);
    }
    // Each listed class must be creatable by name from the factory and must report that same name,
    // whether or not the layout uses it.
    for (const wchar_t* className :
         {L"COnyKeyButton", L"CSkinProgressEx", L"CProgView", L"CScoreView", L"CWebBrowser",
          L"CNetGroupListView", L"CNetNodeListView", L"CBridgeGroupListView",
          L"CBridgeNodeListView"}) {
        std::unique_ptr<CSkinView> view = CSkinFactory::GetInstance()->Create(className);
        ASSERT_NE(view, nullptr) << SkinUI::UnicodeToUTF8(className);
        EXPECT_STREQ(view->GetClassName(), className);
    }
}

TEST(SkinStrings, KeysInLayoutAttributesShowTheirText) {
    std::unique_ptr<CSkinView> root = SkinUI::LoadLayout(L"MainDialog.xml");
    // 200002 is the node list's id in the main window layout.
    CSkinView* nodes = root->GetChildById(200002);
    ASSERT_NE(nodes, nullptr);
    // The attribute in the layout names a string key. Loading replaces it with that key's text, so
    // the value equals GetString's result and never the bare key.
    EXPECT_EQ(nodes->GetAttribute(L"emptytips"), SkinUI::GetString(L"IDS_NOT_AVAILABLE_NODE"));
    EXPECT_NE(nodes->GetAttribute(L"emptytips"), L"IDS_NOT_AVAILABLE_NODE");
}

}  // namespace
