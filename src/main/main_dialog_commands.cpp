// The main window's commands: the one-key button, the notice links, pages, links, menus,
// tools and the tray icon.

#include <filesystem>

#include "app/paths.h"
#include "app/strings.h"
#include "engine/process_runner.h"
#include "main/catalogue_probes.h"
#include "main/loopback_redirect.h"
#include "main/main_dialog.h"
#include "main/status_messages.h"
#include "main/tray_menus.h"
#include "platform/open_file.h"
#include "skin/skin_controls.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"
#include "skin/skin_webview.h"
#include "skin/skin_window.h"
#include "webapi/redirect_links.h"
#include "webapi/shared_server_list.h"

namespace {

constexpr UINT kPageSelector = 100;
// Compared with the local proxy's HTTP port in OnNoticeSecondary; only a different port gets the
// extra message.
constexpr int32_t kStandardHttpPort = 1080;
constexpr wchar_t kProxySettingsProgram[] = L"gnome-control-center network";

std::wstring Text(const wchar_t* key) {
    return SkinUI::GetString(key);
}

// A notice link's LPARAM is its CSkinView, whose Code attribute names the action; a zero LPARAM
// gives code 0.
int32_t CodeOf(LPARAM link) {
    return link == 0 ? 0
                     : static_cast<int32_t>(
                           reinterpret_cast<CSkinView*>(link)->GetAttributeLong(L"Code"));
}

}  // namespace

// Returns true at once when credentials are complete. Otherwise it shows the login dialog, and a
// successful login is applied, starting the billing worker, before the caller goes on.
bool CMainDialog::EnsureLoggedIn() {
    if (CredentialsComplete(parts_.account->Snapshot())) {
        return true;
    }
    if (!parts_.dialogs->ShowLogin(GetHWND())) {
        return false;
    }
    ApplyLoginState(true);
    return true;
}

void CMainDialog::RequestConnect(const std::optional<NodeRecord>& node) {
    // Sent, not posted, so the handler runs before this returns and the pointer into the caller's
    // optional stays valid; 0 means no particular node.
    SendMessageW(GetHWND(), MSG_CONNECT_STATUS, kStageRequested,
                 node ? reinterpret_cast<LPARAM>(&*node) : 0);
}

LRESULT CMainDialog::OnOneKey(WPARAM, LPARAM) {
    // Any state other than Idle makes the button send a disconnect synchronously; only Idle
    // connects, and then without a chosen node.
    if (views_->OneKey() != OneKeyState::Idle) {
        SendMessageW(GetHWND(), MSG_CONNECT_STATUS, kStageDisconnect, 0);
    } else if (EnsureLoggedIn()) {
        RequestConnect(std::nullopt);
    }
    return 0;
}

LRESULT CMainDialog::OnDisconnect(WPARAM, LPARAM) {
    // Posted, so the disconnect runs after the current command returns, unlike OnOneKey's
    // synchronous send.
    PostMessageW(GetHWND(), MSG_CONNECT_STATUS, kStageDisconnect, 0);
    return 0;
}

LRESULT CMainDialog::OnNoticeAction(WPARAM, LPARAM link) {
    RunStatusAction(CodeOf(link), true);
    return 0;
}

LRESULT CMainDialog::OnRunNoticeAction(WPARAM code, LPARAM) {
    RunStatusAction(static_cast<int32_t>(code), false);
    return 0;
}

// Maps the code to an action and runs it. Only a clicked notice closes afterwards, so actions
// posted from the views leave their notice open.
void CMainDialog::RunStatusAction(int32_t code, bool clicked) {
    const HWND window = GetHWND();
    switch (ActionForClickedCode(code)) {
        case NoticeAction::DownloadModule:
            if (!parts_.dialogs->DownloadModule(window, code)) {
                SkinUI::MsgBox(Text(L"IDS_LOAD_MODULE_FAILED"), window, L"", MB_OK);
            }
            break;
        case NoticeAction::ResetProxy:
            if (!engines_->ReapplySystemProxy()) {
                SkinUI::MsgBox(Text(L"IDS_RESET_PROXY_FAILED"), window, Text(L"IDS_APP_LOCAL"),
                               MB_OK);
                SendMessageW(window, MSG_CONNECT_STATUS, kStageNotice, kStatusSetProxyFailed);
                return;  // the notice stays
            }
            break;
        case NoticeAction::ReloadCatalogue:
            // The reload starts only when there is no connection, no stage in progress, and
            // neither the server-list nor the startup worker running. Unlike
            // ReloadCatalogueIfIdle, it does not look at the probes.
            if (!session_.connected && !workers_.serverList.IsRunning() &&
                session_.stage == kStageIdle && !workers_.startup.IsRunning()) {
                StartServerListWorker();
                if (auto* pages = GetChild<CSkinPageView>(kPageSelector)) {
                    pages->SetCurrentPage(kPageNodes);
                }
            }
            break;
        case NoticeAction::RestartPacServer:
            if (!engines_->RestartPacServer()) {
                SkinUI::MsgBox(Text(L"IDS_RESET_CONFIG_FAILED"), window, L"", MB_OK);
            }
            break;
        case NoticeAction::PackagePage:
            OnShowPackagePage(0, 0);
            break;
        case NoticeAction::Relogin:
            // Logging out first disconnects a live connection and clears the credentials before
            // the account button runs.
            LogOut();
            OnAccountButton(0, 0);
            break;
        case NoticeAction::ResendActivation:
            parts_.dialogs->ShowResendActivation(window, parts_.account->Snapshot().Account);
            break;
        case NoticeAction::Consult:
            OnConsult(0, 0);
            break;
        case NoticeAction::About:
            parts_.dialogs->ShowAbout(window);
            break;
        case NoticeAction::ChangePassword:
            parts_.dialogs->ShowChangePassword(window);
            break;
        case NoticeAction::CloseOnly:
        case NoticeAction::None:
            break;
    }
    if (clicked) {
        views_->CloseNotice();
    }
}

LRESULT CMainDialog::OnNoticeSecondary(WPARAM, LPARAM link) {
    // Only the proxy-failure notice has a secondary action. It shows the help dialog, then a
    // message with the port when it is not kStandardHttpPort, then starts the proxy settings
    // program detached. Every notice is closed at the end.
    if (CodeOf(link) == kStatusSetProxyFailed) {
        parts_.dialogs->ShowProxyHelp(GetHWND());
        const int32_t port = engines_->ProxyHttpPort();
        if (port != kStandardHttpPort) {
            const std::wstring format = Text(L"IDS_PROXY_SETTING_INFO");
            SkinUI::MsgBox(FormatText(format.c_str(), port), GetHWND(), Text(L"IDS_WARM_PROMPT"),
                           MB_OK);
        }
        RunDetached(kProxySettingsProgram, L"");
    }
    views_->CloseNotice();
    return 0;
}

void CMainDialog::ReloadCatalogueIfIdle() {
    // WaitForCatalogueProbes(0) polls without blocking, and its negation fills the last condition;
    // CatalogueReloadAllowed decides from all five.
    const ReloadConditions now{session_.connected, workers_.serverList.IsRunning(), session_.stage,
                               workers_.startup.IsRunning(), !WaitForCatalogueProbes(0)};
    if (CatalogueReloadAllowed(now)) {
        StartServerListWorker();
    }
}

LRESULT CMainDialog::OnPage(WPARAM page, LPARAM) {
    // The nodes page may reload the catalogue, and the package and feedback pages load their web
    // views; other pages need nothing here.
    if (page == kPageNodes) {
        ReloadCatalogueIfIdle();
    } else if (page == kPagePackage || page == kPageFeedback) {
        OpenWebPage(static_cast<UINT>(page));
    }
    return 0;
}

LRESULT CMainDialog::OnShowPackagePage(WPARAM, LPARAM) {
    OpenWebPage(kPagePackage);
    // The page view is switched only after its web view has been asked to load.
    if (auto* pages = GetChild<CSkinPageView>(kPageSelector)) {
        pages->SetCurrentPage(kPagePackage);
    }
    return 0;
}

void CMainDialog::OpenWebPage(UINT page) {
    const bool package = page == kPagePackage;
    // 3001 is the package page's web view and 7001 the feedback page's; a layout without the view
    // does nothing.
    auto* web = GetChild<CSkinWebView>(package ? 3001 : 7001);
    if (web == nullptr) {
        return;
    }
    // Domains are sorted by delay before the link is built.
    CurrentDomains().SortByDelay();
    const AccountRecord account = parts_.account->Snapshot();
    const std::wstring link = RedirectLink(package ? RedirectPage::Package : RedirectPage::Feedback,
                                           account.Account, account.Password);
    // The view is asked to load only a page it does not show yet.
    if (web->GetAttribute(L"loaded") != link) {
        // The loaded attribute remembers the last link, so a changed account or password gives a
        // new link and a reload.
        web->SetAttribute(L"loaded", link);
        web->LoadURL(link);
    }
    // The login script runs on every call, including when the page was already loaded.
    web->RunJavaScript(LoginScript(account.Account, account.Password));
}

void CMainDialog::OpenInBrowser(const std::wstring& link) {
    if (link.empty()) {
        return;
    }
    // The real link carries the password, so it reaches the browser only through the loopback
    // redirect; when no offer can be made, nothing is opened.
    const std::wstring local = OfferLoopbackRedirect(link);
    if (!local.empty()) {
        SkinUI::OpenURL(local);
    }
}

LRESULT CMainDialog::OnAccountButton(WPARAM, LPARAM) {
    const AccountRecord account = parts_.account->Snapshot();
    switch (AccountButtonFor(account)) {
        case AccountButtonAction::ShowLogin:
            if (parts_.dialogs->ShowLogin(GetHWND())) {
                ApplyLoginState(true);
            }
            break;
        case AccountButtonAction::OpenAutoLogin:
            OpenInBrowser(RedirectLink(RedirectPage::AutoLogin, account.Account, account.Password));
            break;
        case AccountButtonAction::Nothing:
            break;
    }
    return 0;
}

LRESULT CMainDialog::OnConsult(WPARAM, LPARAM) {
    const AccountRecord account = parts_.account->Snapshot();
    OpenInBrowser(RedirectLink(RedirectPage::Consult, account.Account, account.Password));
    return 0;
}

LRESULT CMainDialog::OnMessages(WPARAM, LPARAM) {
    SkinUI::MsgBox(Text(L"IDS_NOT_UNREAD_MESSAGE"), GetHWND(), L"", MB_OK);
    return 0;
}

LRESULT CMainDialog::OnTool(WPARAM viewId, LPARAM) {
    const std::wstring program = ToolProgramPath(static_cast<UINT>(viewId), ModuleFolder());
    // A download is offered only when the program is missing and web servers are known; with none,
    // a missing tool is simply not opened.
    if (!std::filesystem::exists(program) && !CurrentWebServers().Empty()) {
        const int answer = SkinUI::MsgBox(Text(L"IDS_NOTFOUND_APPS"), GetHWND(),
                                          Text(L"IDS_WARM_PROMPT"), MB_YESNO);
        if (answer == IDYES && !parts_.dialogs->DownloadTools(GetHWND())) {
            SkinUI::MsgBox(Text(L"IDS_LOAD_MODULE_FAILED"), GetHWND(), L"", MB_OK);
        }
    }
    // The tool is the user's program, not a helper: it outlives the client.
    if (std::filesystem::exists(program)) {
        platform::OpenFile(WideToUtf8(program));
    }
    return 0;
}

void CMainDialog::LogOut() {
    // The disconnect is sent synchronously, so it runs while the account is still logged in. Only
    // then are the credentials cleared and the views switched to the logged-out state.
    if (session_.connected) {
        SendMessageW(GetHWND(), MSG_CONNECT_STATUS, kStageDisconnect, 0);
    }
    parts_.account->LogOut();
    ApplyLoginState(false);
}

LRESULT CMainDialog::OnMenuCommand(WPARAM id, LPARAM) {
    // One account snapshot serves every case below.
    const AccountRecord account = parts_.account->Snapshot();
    switch (id) {
        case kCommandExit:
            EndDialog(IDOK);
            break;
        case kCommandShow:
            ShowWindow(SW_SHOW);
            SetForegroundWindow();
            break;
        case kCommandHome:
            CurrentDomains().SortByDelay();
            OpenInBrowser(RedirectLink(RedirectPage::Home, account.Account, account.Password));
            break;
        case kCommandHelp:
            CurrentDomains().SortByDelay();
            OpenInBrowser(RedirectLink(RedirectPage::Help, account.Account, account.Password));
            break;
        case kCommandAccount:
            OnAccountButton(0, 0);
            break;
        case kCommandLogOut:
            LogOut();
            break;
        case kCommandAbout:
            parts_.dialogs->ShowAbout(GetHWND());
            break;
        case kCommandConnectChecked:
            if (EnsureLoggedIn()) {
                // With no checked node, CheckedNode gives nullopt and the request goes out without
                // a node.
                RequestConnect(nodeLists_->CheckedNode());
            }
            break;
        case kCommandConnectBridge:
            if (!EnsureLoggedIn()) {
                break;
            }
            // A bridge connection needs a checked node and a bridge chosen from the session's
            // catalogue. The choice is stored in the session before the connect request, and an
            // empty choice sends nothing.
            if (std::optional<NodeRecord> node = nodeLists_->CheckedNode()) {
                if (auto bridge =
                        parts_.dialogs->ChooseBridge(GetHWND(), *node, session_.Catalogue())) {
                    session_.SetSelectedBridge(bridge);
                    RequestConnect(node);
                }
            } else {
                SkinUI::MsgBox(Text(L"IDS_NOT_SELECT_BRIDGE_TITLE"), GetHWND(),
                               Text(L"IDS_WARM_PROMPT"), MB_OK);
            }
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CMainDialog::OnTrayNotify(WPARAM, LPARAM mouseMessage) {
    switch (TrayClickFor(mouseMessage)) {
        case TrayClick::ShowWindow:
            ShowWindow(SW_SHOW);
            SetForegroundWindow();
            break;
        case TrayClick::PopupMenu: {
            // The tray menu file depends on whether the stored credentials are complete.
            const bool loggedIn = CredentialsComplete(parts_.account->Snapshot());
            SkinUI::PopupMenu(GetHWND(), TrayMenuFile(loggedIn), SkinUI::GetCursorPos(), {0, 0}, 0,
                              nullptr);
            break;
        }
        case TrayClick::Nothing:
            break;
    }
    return 1;
}
