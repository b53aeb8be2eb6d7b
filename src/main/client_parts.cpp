// The client's own session parts. The account dialogs, module downloads and version check are
// the client's; the small dialogs, bridge selector and node lists that are not plugged in yet
// have stand-ins that keep the window usable: they open nothing, the close question exits,
// and the node lists stay as the layout draws them.

#include "account/account_dialogs.h"
#include "main/client_engines.h"
#include "main/main_dialog.h"
#include "main/web_connection_service.h"
#include "modules/download_job.h"
#include "modules/module_jobs.h"
#include "modules/version_upgrade.h"

namespace {

class ClientDialogs : public ControllerDialogs {
public:
    bool ShowLogin(HWND owner) override { return ShowLoginDialog(owner); }
    // The prompt is for the account of the record, which is the account given here.
    void ShowResendActivation(HWND owner, const std::wstring&) override {
        PromptResendActivation(owner);
    }
    void ShowChangePassword(HWND owner) override { ShowSetPasswordDialog(owner); }
    void ShowAbout(HWND) override {}
    int ShowCloseQuestion(HWND) override { return IDYES; }
    void ShowProxyHelp(HWND) override {}
    std::optional<NodeRecord> ChooseBridge(HWND, const NodeRecord&,
                                           const CatalogueSnapshot&) override {
        return std::nullopt;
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

class StandInNodeLists : public NodeLists {
public:
    void Fill(const CatalogueSnapshot&) override {}
    void UpdateRow(const NodeRecord&) override {}
    std::optional<NodeRecord> NodeOfRow(LPARAM) const override { return std::nullopt; }
    std::optional<NodeRecord> CheckedNode() const override { return std::nullopt; }
    void FillNodesOfSelectedGroup(const CatalogueSnapshot&) override {}
    void HideGroupProgress() override {}
};

}  // namespace

MainDialogParts ClientParts() {
    MainDialogParts parts;
    parts.account = std::make_unique<ProcessAccountSession>();
    parts.service = std::make_unique<WebConnectionService>();
    parts.dialogs = std::make_unique<ClientDialogs>();
    parts.nodeLists = std::make_unique<StandInNodeLists>();
    parts.makeEngines = [](ConnectStageReceiver& stages) {
        return std::make_unique<ClientEngines>(stages);
    };
    return parts;
}
