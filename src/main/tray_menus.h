#pragma once
// The choices of the tray icon, the menus, the account button, the page selector and the tool
// buttons, by the login state and what runs.

#include <cstdint>
#include <string>

#include "main/account_session.h"
#include "skin/skin_types.h"

inline constexpr UINT kTrayIconId = 10000;

// Menu commands.
inline constexpr UINT kCommandExit = 1000;
inline constexpr UINT kCommandShow = 1001;
inline constexpr UINT kCommandHome = 1002;
inline constexpr UINT kCommandAccount = 1003;
inline constexpr UINT kCommandLogOut = 1004;
inline constexpr UINT kCommandHelp = 1008;
inline constexpr UINT kCommandAbout = 1009;
inline constexpr UINT kCommandConnectChecked = 2001;
inline constexpr UINT kCommandConnectBridge = 2002;

// Pages of the page selector.
inline constexpr UINT kPageNodes = 102;
inline constexpr UINT kPagePackage = 103;
inline constexpr UINT kPageFeedback = 107;

const wchar_t* WindowMenuFile(bool loggedIn);
const wchar_t* TrayMenuFile(bool loggedIn);
inline constexpr wchar_t kConnectMenuFile[] = L"MakeConnect.xml";

enum class TrayClick { Nothing, ShowWindow, PopupMenu };
TrayClick TrayClickFor(LPARAM mouseMessage);

enum class AccountButtonAction { ShowLogin, OpenAutoLogin, Nothing };
AccountButtonAction AccountButtonFor(const AccountRecord& account);

// Page 102 reloads the catalogue only when nothing else is loading, connecting or measuring.
struct ReloadConditions {
    bool connected = false;
    bool serverListRunning = false;
    int32_t stage = 0;
    bool startupRunning = false;
    bool probesRunning = false;
};
bool CatalogueReloadAllowed(const ReloadConditions& now);

// The program of a tool button under the module folder; empty for another view.
std::wstring ToolProgramPath(UINT viewId, const std::wstring& moduleFolder);
// The tools archive's download address on a web server's base address.
std::wstring ToolsArchiveUrl(const std::wstring& baseUrl);
