/*
 * Tests the tray and menu helpers, which are pure functions from state to a choice: the menu file
 * for the login state, the click kind for a tray mouse message, the account button's action,
 * whether the catalogue may reload, and the tool program path and archive URL.
 */
#include "main/tray_menus.h"

#include <gtest/gtest.h>

#include "session_fakes.h"

namespace {

using session_test::FakeAccount;

TEST(TrayMenus, MenusFollowTheLoginState) {
    EXPECT_STREQ(WindowMenuFile(true), L"LoginedMainMenu.xml");
    EXPECT_STREQ(WindowMenuFile(false), L"MainMenu.xml");
    EXPECT_STREQ(TrayMenuFile(true), L"LoginedTrayMenu.xml");
    EXPECT_STREQ(TrayMenuFile(false), L"TrayMenu.xml");
}

TEST(TrayMenus, TheWindowComesOnButtonUpAndTheMenuOnARightClick) {
    EXPECT_EQ(TrayClickFor(WM_LBUTTONUP), TrayClick::ShowWindow);
    EXPECT_EQ(TrayClickFor(WM_LBUTTONDBLCLK), TrayClick::ShowWindow);
    EXPECT_EQ(TrayClickFor(WM_RBUTTONUP), TrayClick::PopupMenu);
    EXPECT_EQ(TrayClickFor(513), TrayClick::Nothing);  // left button down
    EXPECT_EQ(TrayClickFor(516), TrayClick::Nothing);  // right button down
}

// The answer changes as fields are set one at a time on a complete fake account.
TEST(TrayMenus, TheAccountButtonLogsInOrOpensTheManagedWebsite) {
    AccountRecord account = FakeAccount::Complete();
    EXPECT_EQ(AccountButtonFor(account), AccountButtonAction::Nothing);
    account.ManagedWeb = true;
    EXPECT_EQ(AccountButtonFor(account), AccountButtonAction::OpenAutoLogin);
    // ManagedWeb is still true at this point, yet a LoginResult of 3 turns the answer into
    // ShowLogin.
    account.LoginResult = 3;
    EXPECT_EQ(AccountButtonFor(account), AccountButtonAction::ShowLogin);
    account = FakeAccount::Complete();
    // A fresh complete account that lacks only its VPN password also gets ShowLogin.
    account.VpnPassword.clear();
    EXPECT_EQ(AccountButtonFor(account), AccountButtonAction::ShowLogin);
}

TEST(TrayMenus, TheCatalogueReloadsOnlyWhenNothingElseRuns) {
    // Default conditions, with every flag false and stage 0, allow a reload.
    EXPECT_TRUE(CatalogueReloadAllowed({}));
    // Each entry sets exactly one condition through a designated initializer, so each condition on
    // its own must block the reload.
    const ReloadConditions busy[] = {
        {.connected = true},      {.serverListRunning = true}, {.stage = 1},
        {.startupRunning = true}, {.probesRunning = true},
    };
    for (const ReloadConditions& now : busy) {
        EXPECT_FALSE(CatalogueReloadAllowed(now));
    }
}

TEST(TrayMenus, ToolButtonsStartProgramsOfTheToolsArchive) {
    EXPECT_EQ(ToolProgramPath(120504, L"/opt/t/"), L"/opt/t/tools/Utils/DnsOpt");
    EXPECT_EQ(ToolProgramPath(120509, L"/opt/t/"), L"/opt/t/tools/gmoptm/gmoptm");
    // A code with no tool gives an empty path.
    EXPECT_EQ(ToolProgramPath(120510, L"/opt/t/"), L"");
    // The archive URL is the base URL with /client/tools-linux-x86_64.zip appended.
    EXPECT_EQ(ToolsArchiveUrl(L"http://127.0.0.1:8080"),
              L"http://127.0.0.1:8080/client/tools-linux-x86_64.zip");
}

}  // namespace
