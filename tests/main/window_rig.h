/*
 * Builds MainDialogParts whose fakes all append to one shared CallLog, so a test can assert the
 * order of calls across the account, the service, the dialogs and the engines. The rig keeps raw
 * pointers to the fakes so a test can read them or set their answers after the dialog has taken
 * ownership. The node-list and engine fakes come from factories, so their pointers are filled only
 * once the dialog calls those factories.
 */
#pragma once
// The main window with recorders in place of the web API, the engines, the account and the
// dialogs of other parts, and no start-up worker: tests drive it by its messages and views.

#include <memory>

#include "main/main_dialog.h"
#include "session_fakes.h"

namespace session_test {

// Each dialog that can be shown writes a line to the log. ChooseBridge and DownloadTools log
// nothing and return a fixed answer.
class FakeDialogs : public ControllerDialogs {
public:
    explicit FakeDialogs(CallLog& log) : log_(log) {}
    bool ShowLogin(HWND) override {
        log_.Add(L"login dialog");
        return loginAccepted;
    }
    void ShowResendActivation(HWND, const std::wstring& account) override {
        log_.Add(L"resend activation " + account);
    }
    void ShowChangePassword(HWND) override { log_.Add(L"change password"); }
    void ShowAbout(HWND) override { log_.Add(L"about"); }
    int ShowCloseQuestion(HWND) override {
        log_.Add(L"close question");
        return closeAnswer;
    }
    void ShowProxyHelp(HWND) override { log_.Add(L"proxy help"); }
    std::optional<NodeRecord> ChooseBridge(HWND, const NodeRecord&,
                                           const CatalogueSnapshot&) override {
        return std::nullopt;
    }
    bool DownloadModule(HWND, int32_t code) override {
        log_.Add(L"download " + std::to_wstring(code));
        return true;
    }
    bool DownloadTools(HWND) override { return false; }
    void OfferUpgrade(HWND, const UpgradeAnswer&) override { log_.Add(L"upgrade offer"); }

    // A test sets these fields before triggering a dialog. By default the login dialog is declined
    // and the close question is answered IDYES.
    bool loginAccepted = false;
    int closeAnswer = IDYES;

private:
    CallLog& log_;
};

// Ignores fills and row updates. NodeOfRow always gives nothing, and CheckedNode returns whatever
// the test stores in checked.
class FakeNodeLists : public NodeLists {
public:
    void Fill(const CatalogueSnapshot&) override {}
    void UpdateRow(const NodeRecord&) override {}
    std::optional<NodeRecord> NodeOfRow(LPARAM) const override { return std::nullopt; }
    std::optional<NodeRecord> CheckedNode() const override { return checked; }
    std::optional<NodeRecord> checked;
};

struct WindowRig {
    CallLog log;
    // These pointers are null until Parts runs, or until the dialog calls the matching factory.
    // They point into objects the dialog owns and are valid only while it holds them.
    FakeAccount* account = nullptr;
    FakeService* service = nullptr;
    FakeDialogs* dialogs = nullptr;
    FakeEngines* engines = nullptr;
    FakeNodeLists* nodeLists = nullptr;

    MainDialogParts Parts() {
        MainDialogParts parts;
        auto ownedAccount = std::make_unique<FakeAccount>(log);
        auto ownedService = std::make_unique<FakeService>(log);
        auto ownedDialogs = std::make_unique<FakeDialogs>(log);
        account = ownedAccount.get();
        service = ownedService.get();
        dialogs = ownedDialogs.get();
        parts.account = std::move(ownedAccount);
        parts.service = std::move(ownedService);
        parts.dialogs = std::move(ownedDialogs);
        // This factory captures the rig by pointer, so the rig must outlive any call the dialog
        // makes to it.
        parts.makeNodeLists = [this](CSkinDialog&, const SessionValues&) {
            auto owned = std::make_unique<FakeNodeLists>();
            nodeLists = owned.get();
            return owned;
        };
        parts.makeEngines = [this](ConnectStageReceiver&) {
            auto owned = std::make_unique<FakeEngines>(log);
            engines = owned.get();
            return owned;
        };
        parts.runStartup = false;
        return parts;
    }
};

}  // namespace session_test
