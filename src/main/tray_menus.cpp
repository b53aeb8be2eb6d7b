/*
 * Pure decision functions for the main window's shell. They pick the menu files by login state,
 * map tray mouse messages to a reaction, choose the account button's action from the record,
 * decide whether the catalogue may reload, and find a tool button's program and the tools archive
 * address by plain string joining.
 */
#include "main/tray_menus.h"

#include <array>
#include <utility>

#include "platform/program_names.h"

namespace names = platform::program_names;

const wchar_t* WindowMenuFile(bool loggedIn) {
    return loggedIn ? L"LoginedMainMenu.xml" : L"MainMenu.xml";
}

const wchar_t* TrayMenuFile(bool loggedIn) {
    return loggedIn ? L"LoginedTrayMenu.xml" : L"TrayMenu.xml";
}

// Only the button-up and double-click messages count. Button-down messages and mouse moves give
// Nothing, so a single click is handled once.
TrayClick TrayClickFor(LPARAM mouseMessage) {
    if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_LBUTTONDBLCLK) {
        return TrayClick::ShowWindow;
    }
    if (mouseMessage == WM_RBUTTONUP) {
        return TrayClick::PopupMenu;
    }
    return TrayClick::Nothing;
}

// Incomplete credentials always lead to the login dialog. With complete credentials, only a
// managed-web account opens the auto-login page.
AccountButtonAction AccountButtonFor(const AccountRecord& account) {
    if (!CredentialsComplete(account)) {
        return AccountButtonAction::ShowLogin;
    }
    return account.ManagedWeb ? AccountButtonAction::OpenAutoLogin : AccountButtonAction::Nothing;
}

// Every flag must be idle and the connect stage must be 0.
bool CatalogueReloadAllowed(const ReloadConditions& now) {
    return !now.connected && !now.serverListRunning && now.stage == 0 && !now.startupRunning &&
           !now.probesRunning;
}

// The folder and the program name are joined as they are, so moduleFolder must end with a path
// separator. An unknown view id gives an empty string.
std::wstring ToolProgramPath(UINT viewId, const std::wstring& moduleFolder) {
    constexpr std::array<std::pair<UINT, const wchar_t*>, 6> kTools = {{
        {120504, names::kToolDnsOpt},
        {120505, names::kToolLspFix},
        {120506, names::kToolNetRepair},
        {120507, names::kToolBrowser},
        {120508, names::kToolGameSpeed},
        {120509, names::kToolGameOptimiser},
    }};
    for (const auto& [id, program] : kTools) {
        if (id == viewId) {
            return moduleFolder + program;
        }
    }
    return std::wstring();
}

// Plain concatenation: a base that already ends in "/" gives a double slash before "client".
std::wstring ToolsArchiveUrl(const std::wstring& baseUrl) {
    return baseUrl + L"/client/" + names::kToolsArchive;
}
