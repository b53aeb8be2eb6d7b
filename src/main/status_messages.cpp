/*
 * Turns a connection status code into what the main window shows and does. StatusMessageFor scans
 * a fixed table and falls back to a catch-all row. ComposeNotice builds the notice bar and tray
 * balloon texts from that row through a string lookup the caller supplies. ActionForClickedCode
 * gives a row's action only when the code has a row of its own.
 */
#include "main/status_messages.h"

#include <array>

#include "app/strings.h"

namespace {

using enum NoticeAction;

// Balloon texts: an empty title becomes the application's local name.
constexpr const wchar_t* kBalloonTitleFallback = L"IDS_APP_LOCAL";

// Each code appears once, so the first match in StatusMessageFor is the only match. Rows that give
// no title or secondary key take the struct's defaults; only the proxy-failure row overrides both.
// Code 3 has no keys at all because ComposeNotice builds its text separately.
const std::array kStatusTable = {
    StatusMessage{1, L"IDS_ALERT_AUTH_FAILED", L"IDS_RELOGIN", true, Relogin},
    StatusMessage{kStatusNotActivated, nullptr, nullptr, true, ResendActivation},
    StatusMessage{4, L"IDS_ALERT_ACCOUNT_ABNORMAL", L"IDS_CONTACT_CS", true, Consult},
    StatusMessage{kStatusArrears, L"IDS_ARREARAGE_DISCONNECT", L"IDS_NOW_RECHARGE", true,
                  PackagePage},
    StatusMessage{7, L"IDS_DISABLED_DISCONNECT", L"IDS_CONTACT_CS", true, About},
    StatusMessage{8, L"IDS_OCCUPIED_DISCONNECT", L"IDS_SET_PASSWORD", true, ChangePassword},
    StatusMessage{9, L"IDS_SERVER_MAINTAIN", nullptr, true, None},
    StatusMessage{10, L"IDS_SERVER_OVERLOAD", nullptr, true, None},
    StatusMessage{25, L"IDS_BILLING_CHANGED", nullptr, true, None},
    StatusMessage{26, L"IDS_BRIDGE_NOTFOUND", nullptr, false, None},
    StatusMessage{27, L"IDS_BRIDGE_OVERFLOW", nullptr, false, None},
    StatusMessage{28, L"IDS_BRIDGE_MAINTAIN", nullptr, false, None},
    StatusMessage{29, L"IDS_BRIDGE_EXPIRED", L"IDS_NOW_RECHARGE", false, PackagePage},
    StatusMessage{30, L"IDS_USER_HOST_EXPIRE", L"IDS_NOW_RECHARGE", false, PackagePage},
    StatusMessage{kStatusTunnelMissing, L"IDS_KERNEL_BREAK", L"IDS_APP_RELOAD", false,
                  DownloadModule},
    StatusMessage{kStatusDriverBroken, L"IDS_DRIVER_BREAK", L"IDS_APP_RELOAD", false,
                  DownloadModule},
    StatusMessage{kStatusProxyMissing, L"IDS_PROXY_BREAK", L"IDS_APP_RELOAD", false,
                  DownloadModule},
    StatusMessage{kStatusOpenVpnMissing, L"IDS_OPENVPN_BREAK", L"IDS_APP_RELOAD", false,
                  DownloadModule},
    StatusMessage{kStatusHelperKilled, L"IDS_PROGRESS_KILLED", nullptr, false, None},
    StatusMessage{kStatusSetProxyFailed, L"IDS_SET_PROXY_FAILED", L"IDS_AUTO_RESET", false,
                  ResetProxy, L"IDS_CONNECTED", L"IDS_MANUAL_SET"},
    StatusMessage{kStatusNoNode, L"IDS_NOT_AVAILABLE_NODE", L"IDS_REFLUSH_NODE", false,
                  ReloadCatalogue},
    StatusMessage{kStatusNoGateway, L"IDS_NETWORK_EXCEPTION", L"IDS_APP_TEXT3", false, CloseOnly},
    StatusMessage{kStatusNoPacPort, L"IDS_PORT_NOT_AVAILABLE", L"IDS_RESET_PORT", false,
                  RestartPacServer},
    StatusMessage{1011, L"IDS_READ_DATA_FAILED", nullptr, false, None},
};

// The row for every code missing from the table, for example 17. Its code stays 0 so
// ActionForClickedCode can tell it apart from a real match.
const StatusMessage kOtherCodes{0, L"IDS_ERROR_CONNECT_FAIL", nullptr, true, None};

}  // namespace

// A linear scan, which is enough for a table of this size. The result is a reference to static
// data, so it stays valid for the program's life.
const StatusMessage& StatusMessageFor(int32_t code) {
    for (const StatusMessage& row : kStatusTable) {
        if (row.code == code) {
            return row;
        }
    }
    return kOtherCodes;
}

// Every key passed to the lookup here is non-null. The title and secondary keys always have
// values, code 3 returns before the message key is read, and the action key is checked first.
NoticeContent ComposeNotice(int32_t code, const std::wstring& account, const StringLookup& lookup) {
    const StatusMessage& row = StatusMessageFor(code);
    NoticeContent notice;
    const std::wstring title = lookup(row.titleKey);
    // When the title key resolves to an empty string, the balloon falls back to the application's
    // local name. The notice bar text still uses the empty title.
    notice.balloonTitle = title.empty() ? lookup(kBalloonTitleFallback) : title;
    notice.balloon = row.balloon;
    // Activation has no notice bar, so showNotice stays false. The balloon carries the account in
    // the formatted text, and the action is flagged to run without a click.
    if (code == kStatusNotActivated) {
        const std::wstring format = lookup(L"IDS_INFO_ACTIVE_ACCOUNT");
        notice.balloonText = FormatText(format.c_str(), account.c_str());
        notice.actAtOnce = true;
        return notice;
    }
    const std::wstring message = lookup(row.messageKey);
    notice.balloonText = message;
    // A message key that resolves to nothing leaves the notice bar hidden. Only the balloon fields
    // are filled.
    if (message.empty()) {
        return notice;
    }
    notice.showNotice = true;
    // For example, a title "Disconnected", the comma symbol "," and a message "Server busy" give
    // "Disconnected,Server busy".
    notice.text = title + lookup(L"IDS_COMMA_SYMBOL") + message;
    notice.actionText = row.actionKey == nullptr ? std::wstring() : lookup(row.actionKey);
    notice.secondaryText = lookup(row.secondaryKey);
    return notice;
}

// A code without its own row gets the fallback row, whose code 0 differs from the code asked for,
// so the result is None. For example, 17 gives None.
NoticeAction ActionForClickedCode(int32_t code) {
    const StatusMessage& row = StatusMessageFor(code);
    return row.code == code ? row.action : None;
}
