// The main window driven through its own messages and views, with recorders behind it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "main/main_dialog.h"
#include "skin/skin_app.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "skin/skin_window.h"
#include "skin_app_test.h"
#include "support/temp_folder.h"
#include "window_rig.h"

namespace {

using session_test::Node;
using session_test::WindowRig;

// SetUp points the process paths at this test's own temporary folder, so settings a test writes
// stay out of the next test.
class MainWindowTest : public session_test::SkinAppTest {
protected:
    void SetUp() override { SetProcessPaths(folder_.WideFolder(), folder_.WideFolder()); }

    // Checks `condition` on the UI thread every 20 ms (at most 10 s), then runs `then` and
    // ends the dialog.
    static void WhenTrue(CMainDialog& dialog, std::function<bool()> condition,
                         std::function<void()> then, int triesLeft = 500) {
        // Each attempt that finds the condition false re-queues itself with one try fewer. When
        // the tries run out, `then` still runs and the dialog still ends, so a condition that
        // never holds shows up as failed expectations rather than a DoModal that never returns.
        SkinUI::Testing::RunOnUiThread(
            [&dialog, condition, then, triesLeft] {
                if (condition() || triesLeft == 0) {
                    then();
                    dialog.EndDialog(IDOK);
                } else {
                    WhenTrue(dialog, condition, then, triesLeft - 1);
                }
            },
            20);
    }

    // A missing view gives an empty string, so an absent id fails as a text mismatch instead of a
    // null dereference.
    static std::wstring TextOf(CMainDialog& dialog, UINT id) {
        CSkinView* view = dialog.GetChildById(id);
        return view == nullptr ? L"" : view->GetText();
    }

    // Looks through a snapshot of the rig's log for an entry equal to the whole string; partial
    // matches do not count.
    static bool Logged(WindowRig& rig, const std::wstring& entry) {
        const auto entries = rig.log.Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }

    test_support::TempFolder folder_;
};

TEST_F(MainWindowTest, TheOneKeyButtonWithoutADefaultRouteEndsWithTheNetworkNotice) {
    WindowRig rig;
    CMainDialog dialog(rig.Parts());
    // Clearing the fake gateway makes DefaultGateway return an empty string, the case of no
    // default route.
    rig.engines->gateway.clear();
    SkinUI::Testing::RunOnUiThread(
        [&] { EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030)); }, 50);
    std::wstring notice;
    std::wstring action;
    long code = 0;
    // The wait needs both the free-connect entry and the one-key state back at Idle, so the notice
    // and the action link are read only once the controller has settled.
    WhenTrue(
        dialog,
        [&] {
            return Logged(rig, L"free connect ann@example.com") &&
                   dialog.Views().OneKey() == OneKeyState::Idle;
        },
        [&] {
            notice = TextOf(dialog, 100094);
            action = TextOf(dialog, 100093);
            // The action link's Code attribute is read as a number and must be 1008 here.
            code = dialog.GetChildById(100093)->GetAttributeLong(L"Code");
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The expected notice is three string-table entries joined together, looked up in the skin
    // language that is current.
    EXPECT_EQ(notice, SkinUI::GetString(L"IDS_DISCONNECTED") +
                          SkinUI::GetString(L"IDS_COMMA_SYMBOL") +
                          SkinUI::GetString(L"IDS_NETWORK_EXCEPTION"));
    EXPECT_EQ(action, SkinUI::GetString(L"IDS_APP_TEXT3"));
    EXPECT_EQ(code, 1008);
    EXPECT_FALSE(dialog.Session().connected);
}

TEST_F(MainWindowTest, PressingTheButtonWhileConnectingDisconnectsQuietly) {
    WindowRig rig;
    CMainDialog dialog(rig.Parts());
    // SendMessageW returns only after the window has handled the message, so passing the address
    // of this local record is enough.
    const NodeRecord measured = Node(L"127.0.0.2");
    SkinUI::Testing::RunOnUiThread(
        [&] {
            SendMessageW(dialog.GetHWND(), MSG_NODE_DELAY, 0, reinterpret_cast<LPARAM>(&measured));
            EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030));
        },
        50);
    // The fake chain reports nothing: the window stays connecting until pressed again.
    WhenTrue(
        dialog, [&] { return Logged(rig, L"tunnel 127.0.0.2 ann@example.com secret pac"); },
        [&] {
            EXPECT_EQ(dialog.Views().OneKey(), OneKeyState::Connecting);
            // This second click arrives while the state is Connecting; the test then expects
            // "tunnel stop" in the log.
            EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), 100030));
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(Logged(rig, L"tunnel stop"));
}

TEST_F(MainWindowTest, StageSevenWithAProxyFailureKeepsTheConnection) {
    WindowRig rig;
    CMainDialog dialog(rig.Parts());
    std::wstring notice;
    SkinUI::Testing::RunOnUiThread(
        [&] {
            const HWND window = dialog.GetHWND();
            // Status 5 puts the session into the connected state first. The stage-7 status that
            // follows must leave it connected and change only the notice, whose text must begin
            // with the connected string (rfind at position 0 is a prefix test).
            SendMessageW(window, MSG_CONNECT_STATUS, 5, 0);
            SendMessageW(window, MSG_CONNECT_STATUS, 7, 1006);
            notice = TextOf(dialog, 100094);
            dialog.EndDialog(IDOK);
        },
        50);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.Session().connected);
    EXPECT_EQ(notice.rfind(SkinUI::GetString(L"IDS_CONNECTED"), 0), 0u) << notice;
}

TEST_F(MainWindowTest, AnAccountNotActivatedPromptsForTheActivationMailAtOnce) {
    WindowRig rig;
    CMainDialog dialog(rig.Parts());
    SkinUI::Testing::RunOnUiThread(
        [&] { PostMessageW(dialog.GetHWND(), MSG_CONNECT_STATUS, 8, 3); }, 50);
    WhenTrue(
        dialog, [&] { return Logged(rig, L"resend activation ann@example.com"); }, [] {});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(Logged(rig, L"resend activation ann@example.com"));
    // Once the activation mail has been requested, view 100090 must be hidden.
    EXPECT_FALSE(dialog.GetChildById(100090)->IsVisible());
}

TEST_F(MainWindowTest, ExitWhileConnectedStopsTheEnginesAndThePacServer) {
    WindowRig rig;
    CMainDialog dialog(rig.Parts());
    SkinUI::Testing::RunOnUiThread(
        [&] {
            SendMessageW(dialog.GetHWND(), MSG_CONNECT_STATUS, 5, 0);
            // The session is first marked connected by status 5. The stop entries for tunnel,
            // OpenVPN and PAC server must all be in the log by the time DoModal returns.
            SendMessageW(dialog.GetHWND(), WM_COMMAND, 1000, 0);
        },
        50);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    for (const wchar_t* entry : {L"tunnel stop", L"openvpn stop", L"pac stop"}) {
        EXPECT_TRUE(Logged(rig, entry)) << entry;
    }
}

TEST_F(MainWindowTest, ClosingFollowsTheStoredChoiceWithoutAsking) {
    struct Case {
        const wchar_t* stored;  // null: no choice stored
        bool ends;
        bool asked;
    };
    // Trace of the cases: a stored "0" keeps the dialog open without asking, a stored "1" ends it
    // without asking, and no stored value ends it only after the close question is logged.
    const Case cases[] = {{L"0", false, false}, {L"1", true, false}, {nullptr, true, true}};
    for (const Case& c : cases) {
        test_support::TempFolder folder;
        // Each case gets a fresh folder of its own, so a value written for one case cannot be read
        // by the next.
        SetProcessPaths(folder.WideFolder(), folder.WideFolder());
        if (c.stored != nullptr) {
            ASSERT_TRUE(SettingsStore::WriteText(L"OnCloseExit", c.stored));
        }
        WindowRig rig;
        CMainDialog dialog(rig.Parts());
        bool visibleAfter = true;
        SkinUI::Testing::RunOnUiThread(
            [&] {
                dialog.HandleEndDialog();
                if (c.ends) {
                    return;  // nothing may run on this dialog after it has gone
                }
                // For the case that keeps the dialog, a second callback 20 later records whether
                // the window is still visible. It then ends the dialog with IDCANCEL, so DoModal
                // returns something other than IDOK.
                SkinUI::Testing::RunOnUiThread(
                    [&] {
                        visibleAfter = dialog.IsWindowVisible();
                        dialog.EndDialog(IDCANCEL);
                    },
                    20);
            },
            50);
        const INT_PTR result = dialog.DoModal();
        // The result equals IDOK only when HandleEndDialog itself ended the dialog.
        EXPECT_EQ(result == IDOK, c.ends) << (c.stored ? c.stored : L"none");
        EXPECT_EQ(Logged(rig, L"close question"), c.asked);
        if (!c.ends) {
            EXPECT_FALSE(visibleAfter);
        }
    }
}

}  // namespace

namespace {

// The window in each state of a connection, in both languages, saved for a person to look at.
TEST_F(MainWindowTest, EachStateOfAConnectionCanBeSeen) {
    for (const std::wstring language : {L"en", L"zh_CN"}) {
        SkinUI::SetSkinLanguage(language);
        WindowRig rig;
        CMainDialog dialog(rig.Parts());
        const NodeRecord node = Node(L"127.0.0.2");
        std::vector<std::filesystem::path> shots;
        // Pumping events before each grab lets the repaints left by the last SendMessageW reach
        // the picture.
        auto grab = [&](const char* name) {
            SkinUI::Testing::PumpEvents();
            const std::filesystem::path shot =
                std::filesystem::path(TERVANE_BINARY_DIR) /
                ("main-" + WideToUtf8(language) + "-" + name + ".png");
            std::filesystem::remove(shot);
            EXPECT_TRUE(SkinUI::Testing::GrabWindow(dialog.GetHWND(), shot.wstring()));
            shots.push_back(shot);
        };
        SkinUI::Testing::RunOnUiThread(
            [&] {
                const HWND window = dialog.GetHWND();
                grab("idle");
                dialog.Session().SetConnectionNode(node);
                // Stage 1 would start a connect worker; its views are shown directly instead.
                dialog.Views().ShowConnecting();
                SendMessageW(window, MSG_CONNECT_STATUS, 2, 0);
                SendMessageW(window, MSG_CONNECT_STATUS, 3, 0);
                grab("connecting");
                SendMessageW(window, MSG_CONNECT_STATUS, 5, 0);
                grab("connected");
                SendMessageW(window, MSG_CONNECT_STATUS, 7, 1006);
                grab("notice");
                dialog.EndDialog(IDOK);
            },
            100);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        for (const auto& shot : shots) {
            EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
        }
    }
    // English is restored so that later tests in the process look up strings in the language they
    // expect.
    SkinUI::SetSkinLanguage(L"en");
}

}  // namespace
