// The client's own session parts: the account dialogs, the small dialogs and the bridge
// selector of the views, the module downloads and version check, and the main window's node
// lists.

#include "account/account_dialogs.h"
#include "main/client_engines.h"
#include "main/main_dialog.h"
#include "main/main_node_lists.h"
#include "main/web_connection_service.h"
#include "modules/download_job.h"
#include "modules/module_jobs.h"
#include "modules/version_upgrade.h"
#include "nodes/views/bridge_selector.h"
#include "views/about_dialog.h"
#include "views/close_dialog.h"

namespace {

constexpr wchar_t kProxyHelpLayout[] = L"ProxySetDialog.xml";
constexpr INT_PTR kBridgeAccepted = 1;

class ClientDialogs : public ControllerDialogs {
public:
    bool ShowLogin(HWND owner) override { return ShowLoginDialog(owner); }
    // The prompt is for the account of the record, which is the account given here.
    void ShowResendActivation(HWND owner, const std::wstring&) override {
        PromptResendActivation(owner);
    }
    void ShowChangePassword(HWND owner) override { ShowSetPasswordDialog(owner); }
    void ShowAbout(HWND owner) override { CAboutDialog().DoModal(owner); }
    int ShowCloseQuestion(HWND owner) override {
        return static_cast<int>(CCloseDialog().DoModal(owner));
    }
    // A plain skinned dialog: its content is the skin's.
    void ShowProxyHelp(HWND owner) override { CSkinDialog(kProxyHelpLayout).DoModal(owner); }
    std::optional<NodeRecord> ChooseBridge(HWND owner, const NodeRecord& node,
                                           const CatalogueSnapshot& catalogue) override {
        CBridgeSelector selector(catalogue, node);
        if (selector.DoModal(owner) != kBridgeAccepted) {
            return std::nullopt;
        }
        return selector.ChosenBridge();
    }
    bool DownloadModule(HWND owner, int32_t code) override {
        return RunModuleJob(code, owner) == kJobSucceeded;
    }
    bool DownloadTools(HWND owner) override { return RunToolsJob(owner) == kJobSucceeded; }
    // The start-up worker is released when this returns; after a started installer the main
    // dialog is ending.
    void OfferUpgrade(HWND, const UpgradeAnswer& upgrade) override {
        if (CMainDialog* dialog = MainDialog()) {
            HandleVersionCheck(*dialog, nullptr, &upgrade);
        }
    }
};

}  // namespace

MainDialogParts ClientParts() {
    MainDialogParts parts;
    parts.account = std::make_unique<ProcessAccountSession>();
    parts.service = std::make_unique<WebConnectionService>();
    parts.dialogs = std::make_unique<ClientDialogs>();
    parts.makeNodeLists = [](CSkinDialog& dialog, const SessionValues& session) {
        return std::make_unique<MainNodeLists>(dialog, session);
    };
    parts.makeEngines = [](ConnectStageReceiver& stages) {
        return std::make_unique<ClientEngines>(stages);
    };
    return parts;
}
