#pragma once
// Every status code of a connection as the user sees it: the notice bar's message and action
// link, the tray balloon, and what the action link does when clicked.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Codes the client and the engines give on top of the web API's own.
inline constexpr int32_t kStatusRequestFailed = 17;
inline constexpr int32_t kStatusTunnelMissing = 1000;
inline constexpr int32_t kStatusDriverBroken = 1001;
inline constexpr int32_t kStatusProxyMissing = 1002;
inline constexpr int32_t kStatusOpenVpnMissing = 1004;
inline constexpr int32_t kStatusHelperKilled = 1005;
inline constexpr int32_t kStatusSetProxyFailed = 1006;
inline constexpr int32_t kStatusNoNode = 1007;
inline constexpr int32_t kStatusNoGateway = 1008;
inline constexpr int32_t kStatusNoPacPort = 1009;
inline constexpr int32_t kStatusConnectUnreadable = 1013;
inline constexpr int32_t kStatusArrears = 6;
inline constexpr int32_t kStatusNotActivated = 3;

enum class NoticeAction {
    None,              // no action link
    CloseOnly,         // the link only closes the notice
    Relogin,           // log out, then the login dialog
    ResendActivation,  // at once, without a notice
    Consult,           // the consult link
    PackagePage,       // page 103
    About,             // the about dialog
    ChangePassword,    // the change-password dialog
    DownloadModule,    // the module of the code, downloaded and unpacked
    ResetProxy,        // set the system proxy again
    ReloadCatalogue,   // the server-list worker
    RestartPacServer,  // the PAC server on a fresh port
};

struct StatusMessage {
    int32_t code = 0;           // 0 in the row for codes without a row of their own
    const wchar_t* messageKey;  // null: no notice bar
    const wchar_t* actionKey;   // null: no action link
    bool balloon;
    NoticeAction action;
    const wchar_t* titleKey = L"IDS_DISCONNECTED";
    const wchar_t* secondaryKey = L"IDS_IGNORE_PROMPT";
};

const StatusMessage& StatusMessageFor(int32_t code);

using StringLookup = std::function<std::wstring(std::wstring_view key)>;

// What the main window shows for a code.
struct NoticeContent {
    bool showNotice = false;  // false: notice bars hidden, idle panels shown
    std::wstring text;        // title, comma, message
    std::wstring actionText;  // empty: the action links are hidden
    std::wstring secondaryText;
    bool balloon = false;
    std::wstring balloonTitle;
    std::wstring balloonText;
    bool actAtOnce = false;  // the code's action runs without waiting for a click
};

// `account` fills the activation balloon of code 3.
NoticeContent ComposeNotice(int32_t code, const std::wstring& account, const StringLookup& lookup);

// What a click on the notice's action link does for the code it carries.
NoticeAction ActionForClickedCode(int32_t code);
