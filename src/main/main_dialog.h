#pragma once
// CMainDialog: the client's main window on "MainDialog.xml" and the owner of the session. It
// routes messages and commands to the session classes and applies their results to its views.

#include <functional>
#include <memory>

#include "engine/connect_stage_receiver.h"
#include "main/account_session.h"
#include "main/connect_stages.h"
#include "main/connection_context.h"
#include "main/dialog_seams.h"
#include "main/main_window_views.h"
#include "main/session_values.h"
#include "main/window_channel.h"
#include "main/worker_slot.h"
#include "nodes/best_node_queue.h"
#include "skin/skin_dialog.h"

// The parts of the session that come from outside the controller. The client uses
// ClientParts(); tests put in their own.
struct MainDialogParts {
    std::unique_ptr<AccountSession> account;
    std::unique_ptr<ConnectionService> service;
    std::unique_ptr<ControllerDialogs> dialogs;
    std::function<std::unique_ptr<NodeLists>(CSkinDialog&, const SessionValues&)> makeNodeLists;
    std::function<std::unique_ptr<ConnectionEngines>(ConnectStageReceiver&)> makeEngines;
    bool runStartup = true;
};
MainDialogParts ClientParts();

class CMainDialog : public CSkinDialog {
public:
    CMainDialog();
    explicit CMainDialog(MainDialogParts parts);
    ~CMainDialog() override;

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;
    void HandleEndDialog() override;

    SessionValues& Session() { return session_; }
    MainWindowViews& Views() { return *views_; }

    // How long the window waits for its workers when it ends.
    static constexpr uint32_t kShutdownDrainMs = 5000;

private:
    // Window messages (main_dialog.cpp).
    LRESULT OnConnectStatus(WPARAM stage, LPARAM detail);
    LRESULT OnTimer(WPARAM id, LPARAM);
    LRESULT OnNodeDelay(WPARAM, LPARAM node);
    LRESULT OnBillingPrompt(WPARAM answer, LPARAM);
    LRESULT OnVersionCheck(WPARAM, LPARAM upgrade);
    LRESULT OnConfigFailed(WPARAM, LPARAM);
    LRESULT OnLoginState(WPARAM, LPARAM loggedIn);
    LRESULT OnRadioChanged(WPARAM, LPARAM radio);
    LRESULT OnItemActivated(WPARAM rowId, LPARAM row);
    LRESULT OnDestroy(WPARAM, LPARAM);
    // Commands (main_dialog_commands.cpp).
    LRESULT OnOneKey(WPARAM, LPARAM);
    LRESULT OnDisconnect(WPARAM, LPARAM);
    LRESULT OnNoticeAction(WPARAM, LPARAM link);
    LRESULT OnNoticeSecondary(WPARAM, LPARAM link);
    LRESULT OnRunNoticeAction(WPARAM code, LPARAM);
    LRESULT OnPage(WPARAM page, LPARAM);
    LRESULT OnShowPackagePage(WPARAM, LPARAM);
    LRESULT OnAccountButton(WPARAM, LPARAM);
    LRESULT OnConsult(WPARAM, LPARAM);
    LRESULT OnMessages(WPARAM, LPARAM);
    LRESULT OnTool(WPARAM viewId, LPARAM);
    LRESULT OnMenuCommand(WPARAM id, LPARAM);
    LRESULT OnTrayNotify(WPARAM, LPARAM mouseMessage);

    // Connect requests need complete credentials; false when the user did not log in.
    bool EnsureLoggedIn();
    void RequestConnect(const std::optional<NodeRecord>& node);
    void ApplyLoginState(bool loggedIn);
    void StartServerListWorker();
    void ReloadCatalogueIfIdle();
    void OpenWebPage(UINT page);
    void OpenInBrowser(const std::wstring& link);
    void RunStatusAction(int32_t code, bool clicked);
    void LogOut();

    MainDialogParts parts_;
    SessionValues session_;
    SessionWorkers workers_;
    BestNodeQueue bestNodes_;
    WindowChannel channel_;
    std::unique_ptr<ConnectionEngines> engines_;
    std::unique_ptr<NodeLists> nodeLists_;
    std::unique_ptr<MainWindowViews> views_;
    std::unique_ptr<ConnectionContext> context_;
    std::unique_ptr<ConnectStageMachine> stages_;
};

// The one main dialog of the process while it exists.
CMainDialog* MainDialog();
