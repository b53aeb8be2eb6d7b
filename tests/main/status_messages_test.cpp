/*
 * Checks ComposeNotice and ActionForClickedCode against a table of status codes, where each row
 * gives the expected message key, action key, balloon flag and click action. KeyAsText stands in
 * for the string lookup, so each expected text can be written as a chain of key names. The loop
 * test walks every row. The other tests use their own lookups to cover three cases: the
 * not-activated code putting the account name into its balloon, an empty title falling back to the
 * local app name, and an empty message hiding the notice bar.
 */
#include "main/status_messages.h"

#include <gtest/gtest.h>

namespace {

using enum NoticeAction;

// The text of a key is the key itself, so every composed text shows which keys it used.
std::wstring KeyAsText(std::wstring_view key) {
    // With this lookup, code 9 composes its text as "IDS_DISCONNECTED" + "IDS_COMMA_SYMBOL" +
    // "IDS_SERVER_MAINTAIN", and the test compares it to exactly that string.
    return std::wstring(key);
}

// Holds the expected outcome for one code. balloon is the value notice.balloon must have, and
// onClick is the value ActionForClickedCode must return for that code.
struct Row {
    int32_t code;
    const wchar_t* message;  // null: no notice bar
    const wchar_t* action;   // null: no action link
    bool balloon;
    NoticeAction onClick;
};

// Every code of the status table, and a few without a row of their own.
const Row kRows[] = {
    {1, L"IDS_ALERT_AUTH_FAILED", L"IDS_RELOGIN", true, Relogin},
    {3, nullptr, nullptr, true, ResendActivation},
    {4, L"IDS_ALERT_ACCOUNT_ABNORMAL", L"IDS_CONTACT_CS", true, Consult},
    {6, L"IDS_ARREARAGE_DISCONNECT", L"IDS_NOW_RECHARGE", true, PackagePage},
    {7, L"IDS_DISABLED_DISCONNECT", L"IDS_CONTACT_CS", true, About},
    {8, L"IDS_OCCUPIED_DISCONNECT", L"IDS_SET_PASSWORD", true, ChangePassword},
    {9, L"IDS_SERVER_MAINTAIN", nullptr, true, None},
    {10, L"IDS_SERVER_OVERLOAD", nullptr, true, None},
    {25, L"IDS_BILLING_CHANGED", nullptr, true, None},
    {26, L"IDS_BRIDGE_NOTFOUND", nullptr, false, None},
    {27, L"IDS_BRIDGE_OVERFLOW", nullptr, false, None},
    {28, L"IDS_BRIDGE_MAINTAIN", nullptr, false, None},
    {29, L"IDS_BRIDGE_EXPIRED", L"IDS_NOW_RECHARGE", false, PackagePage},
    {30, L"IDS_USER_HOST_EXPIRE", L"IDS_NOW_RECHARGE", false, PackagePage},
    {1000, L"IDS_KERNEL_BREAK", L"IDS_APP_RELOAD", false, DownloadModule},
    {1001, L"IDS_DRIVER_BREAK", L"IDS_APP_RELOAD", false, DownloadModule},
    {1002, L"IDS_PROXY_BREAK", L"IDS_APP_RELOAD", false, DownloadModule},
    {1004, L"IDS_OPENVPN_BREAK", L"IDS_APP_RELOAD", false, DownloadModule},
    {1005, L"IDS_PROGRESS_KILLED", nullptr, false, None},
    {1006, L"IDS_SET_PROXY_FAILED", L"IDS_AUTO_RESET", false, ResetProxy},
    {1007, L"IDS_NOT_AVAILABLE_NODE", L"IDS_REFLUSH_NODE", false, ReloadCatalogue},
    {1008, L"IDS_NETWORK_EXCEPTION", L"IDS_APP_TEXT3", false, CloseOnly},
    {1009, L"IDS_PORT_NOT_AVAILABLE", L"IDS_RESET_PORT", false, RestartPacServer},
    {1011, L"IDS_READ_DATA_FAILED", nullptr, false, None},
    // No row of their own.
    {-1, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
    {2, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
    {5, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
    {17, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
    {1003, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
    {1013, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
    {1014, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None},
};

TEST(StatusMessages, EveryCodeShowsItsMessageActionAndBalloon) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.code);
        const NoticeContent notice = ComposeNotice(row.code, L"ann", KeyAsText);
        // Code 1006 is the only row expected to use the IDS_CONNECTED title and IDS_MANUAL_SET
        // secondary text. Every other row expects IDS_DISCONNECTED and IDS_IGNORE_PROMPT.
        const bool proxyRow = row.code == 1006;
        const std::wstring title = proxyRow ? L"IDS_CONNECTED" : L"IDS_DISCONNECTED";
        EXPECT_EQ(notice.balloon, row.balloon);
        EXPECT_EQ(notice.balloonTitle, title);
        // The click action is checked before the null-message branch, so code 3 must still map to
        // ResendActivation even though it shows no notice bar.
        EXPECT_EQ(ActionForClickedCode(row.code), row.onClick);
        // Only code 3 has a null message. For it the test only checks that no bar shows and skips
        // the text checks.
        if (row.message == nullptr) {
            EXPECT_FALSE(notice.showNotice);
            continue;
        }
        EXPECT_TRUE(notice.showNotice);
        // In this loop, every row that has a message expects actAtOnce to be false. Code 3 is
        // tested for acting at once separately.
        EXPECT_FALSE(notice.actAtOnce);
        EXPECT_EQ(notice.text, title + L"IDS_COMMA_SYMBOL" + row.message);
        EXPECT_EQ(notice.balloonText, row.message);
        // A null action key in the table is expected to come out as an empty actionText.
        EXPECT_EQ(notice.actionText, row.action == nullptr ? L"" : row.action);
        EXPECT_EQ(notice.secondaryText, proxyRow ? L"IDS_MANUAL_SET" : L"IDS_IGNORE_PROMPT");
    }
}

TEST(StatusMessages, NotActivatedShowsOnlyTheBalloonAndPromptsAtOnce) {
    const NoticeContent notice =
        ComposeNotice(3, L"ann@example.com", [](std::wstring_view key) -> std::wstring {
            return key == L"IDS_INFO_ACTIVE_ACCOUNT" ? L"Activate %s first" : std::wstring(key);
        });
    EXPECT_FALSE(notice.showNotice);
    EXPECT_TRUE(notice.actAtOnce);
    EXPECT_TRUE(notice.balloon);
    EXPECT_EQ(notice.balloonText, L"Activate ann@example.com first");
}

TEST(StatusMessages, AnEmptyTitleGivesTheBalloonTheLocalAppName) {
    // Both the account name and the disconnected title are empty here, so the balloon title must
    // fall back to the IDS_APP_LOCAL key.
    const NoticeContent notice = ComposeNotice(9, L"", [](std::wstring_view key) -> std::wstring {
        return key == L"IDS_DISCONNECTED" ? L"" : std::wstring(key);
    });
    EXPECT_EQ(notice.balloonTitle, L"IDS_APP_LOCAL");
}

TEST(StatusMessages, AMessageTheSkinLeavesEmptyHidesTheNotice) {
    const NoticeContent notice =
        ComposeNotice(1005, L"", [](std::wstring_view key) -> std::wstring {
            return key == L"IDS_PROGRESS_KILLED" ? L"" : std::wstring(key);
        });
    EXPECT_FALSE(notice.showNotice);
}

}  // namespace
