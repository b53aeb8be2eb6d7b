// The client's own session parts. Dialogs and lists that other parts of the client provide
// are plugged in here; until they are, stand-ins keep the window usable: no dialog opens, the
// close question exits, and the node lists stay as the layout draws them.

#include "main/client_engines.h"
#include "main/main_dialog.h"
#include "main/stored_account_session.h"
#include "main/web_connection_service.h"

namespace {

class StandInDialogs : public ControllerDialogs {
public:
    bool ShowLogin(HWND) override { return false; }
    void ShowResendActivation(HWND, const std::wstring&) override {}
    void ShowChangePassword(HWND) override {}
    void ShowAbout(HWND) override {}
    int ShowCloseQuestion(HWND) override { return IDYES; }
    void ShowProxyHelp(HWND) override {}
    std::optional<NodeRecord> ChooseBridge(HWND, const NodeRecord&,
                                           const CatalogueSnapshot&) override {
        return std::nullopt;
    }
    bool DownloadModule(HWND, int32_t) override { return false; }
    bool DownloadTools(HWND) override { return false; }
    void OfferUpgrade(HWND, const UpgradeAnswer&) override {}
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
    parts.account = std::make_unique<StoredAccountSession>();
    parts.service = std::make_unique<WebConnectionService>();
    parts.dialogs = std::make_unique<StandInDialogs>();
    parts.nodeLists = std::make_unique<StandInNodeLists>();
    parts.makeEngines = [](ConnectStageReceiver& stages) {
        return std::make_unique<ClientEngines>(stages, SafeModeEngine{});
    };
    return parts;
}
