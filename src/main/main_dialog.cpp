/*
 * Builds the main window's session objects and handles its window messages. The constructor wires
 * them in dependency order: engines on the channel, node lists, views, then a ConnectionContext
 * and a ConnectStageMachine that hold references to all of them. OnInitDialog prepares the tray
 * icon, web views and connect button, then starts the startup worker. That worker reports back
 * through posted messages handled here and starts the server-list worker. Every connect stage
 * passes through MSG_CONNECT_STATUS to the stage machine, and OnDestroy drains the workers before
 * stopping the engines and releasing window resources.
 */
#include "main/main_dialog.h"

#include "app/settings_store.h"
#include "engine/system_proxy_guard.h"
#include "main/billing.h"
#include "main/catalogue_probes.h"
#include "main/connect_worker.h"
#include "main/dialog_steps.h"
#include "main/loopback_redirect.h"
#include "main/startup_sequence.h"
#include "main/tray_menus.h"
#include "nodes/views/node_list_fill.h"
#include "nodes/views/node_rows.h"
#include "skin/skin_controls.h"
#include "skin/skin_listview.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"
#include "skin/skin_tray.h"
#include "skin/skin_webview.h"
#include "skin/skin_window.h"
#include "views/one_key_button.h"
#include "webapi/bootstrap_tables.h"
#include "webapi/http_transport.h"
#include "webapi/shared_server_list.h"
#include "webapi/web_server_selection.h"

namespace {

constexpr UINT kConnectButton = 200043;
constexpr UINT kWebViews[] = {3001, 7001};
constexpr uint32_t kLoopbackEndMs = 1000;

// Read through MainDialog(). The destructor clears it only while it still points at that instance,
// so a newer dialog's registration survives an older one's destruction.
CMainDialog* theMainDialog = nullptr;

std::wstring Text(const wchar_t* key) {
    return SkinUI::GetString(key);
}

}  // namespace

CMainDialog* MainDialog() {
    return theMainDialog;
}

CMainDialog::CMainDialog() : CMainDialog(ClientParts()) {}

CMainDialog::CMainDialog(MainDialogParts parts)
    : CSkinDialog(L"MainDialog.xml"), parts_(std::move(parts)) {
    // engines_ gets the channel here, before the window exists; OnInitDialog gives the channel its
    // window handle later.
    engines_ = parts_.makeEngines(channel_);
    nodeLists_ = parts_.makeNodeLists(*this, session_);
    views_ = std::make_unique<MainWindowViews>(
        *this, session_,
        [this](int32_t code) { PostMessageW(GetHWND(), MSG_RUN_NOTICE_ACTION, code, 0); },
        [this] { return parts_.account->Snapshot().Account; });
    views_->SetNodeRowUpdater([this](const NodeRecord& node) { nodeLists_->UpdateRow(node); });
    context_ =
        std::make_unique<ConnectionContext>(session_, workers_, bestNodes_, *parts_.account,
                                            *parts_.service, *engines_, channel_, *views_, *views_);
    // The stage machine receives the connect, disconnect and billing work as callbacks over the
    // shared context, so it can start them without knowing the dialog.
    stages_ = std::make_unique<ConnectStageMachine>(
        session_, workers_, *views_,
        StageWorkers{[this] { RunConnectWorker(*context_); },
                     [this](int32_t code) { RunDisconnectWorker(*context_, code); },
                     [this] { RunBillingWorker(*context_); }});
    theMainDialog = this;
}

CMainDialog::~CMainDialog() {
    if (theMainDialog == this) {
        theMainDialog = nullptr;
    }
}

const CSkinMsgMap* CMainDialog::GetMessageMap() const {
    // Built once on the first call as a function-local static and shared by every instance. The
    // lambdas cast the target back to CMainDialog to pass the command id along.
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddHandle(WM_TIMER, &CMainDialog::OnTimer);
        m.AddHandle(WM_NCDESTROY, &CMainDialog::OnDestroy);
        m.AddHandle(MSG_CONNECT_STATUS, &CMainDialog::OnConnectStatus);
        m.AddHandle(MSG_NODE_DELAY, &CMainDialog::OnNodeDelay);
        m.AddHandle(MSG_VERSION_CHECK, &CMainDialog::OnVersionCheck);
        m.AddHandle(MSG_BILLING_PROMPT, &CMainDialog::OnBillingPrompt);
        m.AddHandle(MSG_CONFIG_FAILED, &CMainDialog::OnConfigFailed);
        m.AddHandle(MSG_LOGIN_STATE, &CMainDialog::OnLoginState);
        m.AddHandle(MSG_SKIN_TRAY_NOTIFY, &CMainDialog::OnTrayNotify);
        m.AddHandle(MSG_SKIN_RADIO_CHANGED, &CMainDialog::OnRadioChanged);
        m.AddHandle(MSG_SKIN_ITEM_ACTIVATED, &CMainDialog::OnItemActivated);
        m.AddHandle(MSG_SHOW_PACKAGE_PAGE, &CMainDialog::OnShowPackagePage);
        m.AddHandle(MSG_RUN_NOTICE_ACTION, &CMainDialog::OnRunNoticeAction);
        // Commands 101 to 108 all go to OnPage, each with its own id as the page.
        for (UINT page = 101; page <= 108; ++page) {
            m.AddCommandHandle(page, [page](CSkinMsgTarget& target, WPARAM, LPARAM) {
                return static_cast<CMainDialog&>(target).OnPage(page, 0);
            });
        }
        m.AddCommandHandle(100030, &CMainDialog::OnOneKey);
        for (UINT id : {200042u, 200054u, 100070u}) {
            m.AddCommandHandle(id, &CMainDialog::OnDisconnect);
        }
        for (UINT id : {100093u, 200045u}) {
            m.AddCommandHandle(id, &CMainDialog::OnNoticeAction);
        }
        for (UINT id : {100092u, 200035u}) {
            m.AddCommandHandle(id, &CMainDialog::OnNoticeSecondary);
        }
        for (UINT id : {120102u, 120201u}) {
            m.AddCommandHandle(id, &CMainDialog::OnAccountButton);
        }
        m.AddCommandHandle(120401, &CMainDialog::OnConsult);
        m.AddCommandHandle(120402, &CMainDialog::OnMessages);
        // Commands 120504 to 120509 go to OnTool, each with its own id as the view id.
        for (UINT tool = 120504; tool <= 120509; ++tool) {
            m.AddCommandHandle(tool, [tool](CSkinMsgTarget& target, WPARAM, LPARAM) {
                return static_cast<CMainDialog&>(target).OnTool(tool, 0);
            });
        }
        for (UINT id :
             {kCommandExit, kCommandShow, kCommandHome, kCommandAccount, kCommandLogOut,
              kCommandHelp, kCommandAbout, kCommandConnectChecked, kCommandConnectBridge}) {
            m.AddCommandHandle(id, [id](CSkinMsgTarget& target, WPARAM, LPARAM) {
                return static_cast<CMainDialog&>(target).OnMenuCommand(id, 0);
            });
        }
        return m;
    }();
    return &map;
}

bool CMainDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // A client that crashed or was killed while connected may have left the system proxy
    // pointing at its own local proxy; put that right before anything else happens.
    RestoreSystemProxyAfterCrash();
    SkinUI::TrayAdd(GetHWND(), kTrayIconId, MSG_SKIN_TRAY_NOTIFY, SkinUI::LoadIconW(128, 16, 16),
                    Text(L"IDS_APP_NAME"));
    AddBuiltInDomains();
    channel_.SetWindow(GetHWND());
    const std::wstring loading = SkinUI::GetSkinFolder() + L"html/loading.html";
    // Both web views start on the skin's local loading page until OpenWebPage loads a real one.
    for (UINT id : kWebViews) {
        if (auto* web = GetChild<CSkinWebView>(id)) {
            web->LoadURL(L"file://" + loading);
        }
    }
    if (auto* connect = GetChild<CSkinButton>(kConnectButton)) {
        connect->SetMenu(kConnectMenuFile);
    }
    SetWindowText(Text(L"IDS_APP_NAME"));
    views_->SetStatusLabel(L"IDS_LOAD_CONFIG");
    // With runStartup false no startup worker runs, so the status stays at IDS_LOAD_CONFIG.
    if (parts_.runStartup) {
        // The window handle is captured by value, and the step object lives on the worker's own
        // stack for the whole sequence.
        workers_.startup.StartUnlessRunning([this, window = GetHWND()] {
            DialogStartupSteps steps(window, *views_, [this] { StartServerListWorker(); });
            RunStartupSequence(steps, *parts_.account, session_, workers_.stopping);
        });
    }
    return true;
}

// Reached both from the startup sequence's callback and from the window's reload paths. Both use
// the same serverList slot, which the window also checks with IsRunning before reloading.
void CMainDialog::StartServerListWorker() {
    workers_.serverList.StartUnlessRunning([this] {
        DialogServerListSteps steps(*this, *views_, *nodeLists_);
        RunServerListWorker(steps, *parts_.service, *parts_.account, session_, bestNodes_);
    });
}

LRESULT CMainDialog::OnConnectStatus(WPARAM stage, LPARAM detail) {
    stages_->OnStage(static_cast<int32_t>(stage), detail);
    return 0;
}

LRESULT CMainDialog::OnTimer(WPARAM id, LPARAM) {
    if (id == kProgressTimerId) {
        views_->OnProgressTimer();
    } else if (id == COnyKeyButton::kClockTimerId) {
        views_->OnClockTimer();
    }
    return 0;
}

// The LPARAM carries a pointer to the sender's NodeRecord, read here directly, so it must stay
// valid until this handler returns.
LRESULT CMainDialog::OnNodeDelay(WPARAM, LPARAM node) {
    OnNodeMeasured(*reinterpret_cast<const NodeRecord*>(node), session_, bestNodes_, *views_);
    return 0;
}

// The BillingAnswer arrives through WPARAM. With no reminder the handler returns 0; otherwise the
// message box's result goes back as the message result.
LRESULT CMainDialog::OnBillingPrompt(WPARAM answer, LPARAM) {
    const auto reminder =
        BalanceReminder(*reinterpret_cast<const BillingAnswer*>(answer),
                        [](std::wstring_view key) { return SkinUI::GetString(std::wstring(key)); });
    if (!reminder) {
        return 0;
    }
    return SkinUI::MsgBox(*reminder, GetHWND(), Text(L"IDS_WARM_PROMPT"), MB_YESNO,
                          Text(L"IDS_GOTO_RECHARGE"), Text(L"IDS_IGNORE_PROMPT"));
}

LRESULT CMainDialog::OnVersionCheck(WPARAM, LPARAM upgrade) {
    parts_.dialogs->OfferUpgrade(GetHWND(), *reinterpret_cast<const UpgradeAnswer*>(upgrade));
    return 0;
}

// A failed configuration load shows the status and a message box, then ends the dialog with
// IDCANCEL.
LRESULT CMainDialog::OnConfigFailed(WPARAM, LPARAM) {
    views_->SetStatusLabel(L"IDS_LOAD_CONFIG_FAILED");
    SkinUI::MsgBox(Text(L"IDS_LOAD_CONFIG_FAILED"), GetHWND(), Text(L"IDS_NET_EXCETPION"), MB_OK);
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CMainDialog::OnLoginState(WPARAM, LPARAM loggedIn) {
    ApplyLoginState(loggedIn != 0);
    return 0;
}

// Only a login starts the billing worker; a logout just updates the views, passing the stored last
// login time.
void CMainDialog::ApplyLoginState(bool loggedIn) {
    if (loggedIn) {
        workers_.billing.StartUnlessRunning([this] { RunBillingWorker(*context_); });
    }
    views_->ShowLoginState(loggedIn, parts_.account->Snapshot().LastLoginTime);
}

LRESULT CMainDialog::OnRadioChanged(WPARAM, LPARAM radio) {
    // A zero LPARAM carries no radio view and is ignored.
    if (radio != 0) {
        views_->OnRadioChanged(reinterpret_cast<CSkinView*>(radio)->GetId());
    }
    return 0;
}

LRESULT CMainDialog::OnItemActivated(WPARAM rowId, LPARAM row) {
    // Activating a node row is ignored while connected, while the server-list worker runs, or
    // while the one-key button is not idle.
    if (rowId != kNodeRowId || session_.connected || workers_.serverList.IsRunning() ||
        views_->OneKey() != OneKeyState::Idle) {
        return 0;
    }
    // EnsureLoggedIn runs only when the row maps to a node, so a row without one never raises the
    // login dialog.
    if (std::optional<NodeRecord> node = nodeLists_->NodeOfRow(row); node && EnsureLoggedIn()) {
        RequestConnect(node);
    }
    return 0;
}

// A stored OnCloseExit choice skips the question: true ends the dialog and false hides the window.
// Any other answer to the question leaves the window as it is.
void CMainDialog::HandleEndDialog() {
    if (SettingsStore::HasKey(L"OnCloseExit")) {
        if (SettingsStore::ReadBool(L"OnCloseExit", false)) {
            EndDialog(IDOK);
        } else {
            ShowWindow(SW_HIDE);
        }
        return;
    }
    const int answer = parts_.dialogs->ShowCloseQuestion(GetHWND());
    if (answer == IDYES) {
        EndDialog(IDOK);
    } else if (answer == IDNO) {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CMainDialog::OnDestroy(WPARAM, LPARAM) {
    // Workers go first, within a bound: none may be inside a request or an engine when the
    // engines stop and the process cleans up after this window.
    if (!workers_.StopAndDrain(kShutdownDrainMs)) {
        // Requests that never answer are cut short; a worker still out after that keeps the
        // requests failing, since the process is ending around it.
        SetRequestsAborted(true);
        if (workers_.StopAndDrain(kShutdownDrainMs)) {
            SetRequestsAborted(false);
        }
    }
    // Rewrites the stored profile from the web servers and domains in use now, with its first
    // field default-constructed.
    RewriteFromProfile(ServerProfile{{}, CurrentWebServers().Copy(), CurrentDomains().Copy()});
    engines_->StopTunnel();
    engines_->StopOpenVpn();
    engines_->StopPacServer();
    // Open loopback redirects get kLoopbackEndMs to close; the result is not checked, so shutdown
    // goes on either way.
    EndLoopbackRedirects(kLoopbackEndMs);
    WaitForNodeListFills(kShutdownDrainMs);
    // Timers and the tray icon are removed last, after the workers and engines have stopped.
    KillTimer(kProgressTimerId);
    KillTimer(COnyKeyButton::kClockTimerId);
    SkinUI::TrayDelete(GetHWND(), kTrayIconId);
    return 0;
}
