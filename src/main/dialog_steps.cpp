/*
 * Adapts the start-up and server-list workers' step interfaces to the main window. Each override
 * forwards to one of a few places: a free function, the settings store, the clock, the views or
 * the skin dialog. The Report methods hand results to the window thread through
 * PostMessageAndWait, using the window handle given at construction. The window's handlers then
 * act on them: OnConfigFailed, OnVersionCheck and OnLoginState. Both step objects hold only
 * references and are built inside the worker lambdas in main_dialog.cpp.
 */
#include "main/dialog_steps.h"

#include "app/settings_store.h"
#include "engine/ports.h"
#include "engine/process_runner.h"
#include "main/catalogue_probes.h"
#include "platform/clock.h"
#include "platform/program_names.h"
#include "skin/skin_resources.h"
#include "skin/skin_window.h"
#include "webapi/web_server_selection.h"

namespace {

// Probes end on their own within a few seconds; this only bounds a stuck one.
constexpr uint32_t kEarlierProbesWaitMs = 30000;
constexpr UINT kDelayHeader = 200112;
constexpr UINT kLoadHeader = 200113;

}  // namespace

void DialogStartupSteps::EndStaleClientProcesses() {
    KillProcessesByName(platform::program_names::kStaleClientKillList);
}

std::wstring DialogStartupSteps::DefaultGateway() {
    return DefaultGatewayAddress();
}

// The leading :: calls the global function of the same name; without it the call would recurse
// into this member. The same holds for UpdateWebServers, ProbeWebServers and MeasureCatalogue.
int32_t DialogStartupSteps::DefaultRouteInterface() {
    return ::DefaultRouteInterface();
}

void DialogStartupSteps::SetStatus(const wchar_t* key) {
    views_.SetStatusLabel(key);
}

bool DialogStartupSteps::UpdateWebServers(bool useStored) {
    return ::UpdateWebServers(useStored);
}

bool DialogStartupSteps::ProbeWebServers(UpgradeAnswer* upgrade) {
    return ::ProbeWebServers(upgrade);
}

int64_t DialogStartupSteps::Now() {
    return platform::NowSeconds();
}

int64_t DialogStartupSteps::PromptVersionTime() {
    return SettingsStore::ReadTime(L"PromptVersionTime");
}

void DialogStartupSteps::SetPromptVersionTime(int64_t seconds) {
    SettingsStore::WriteTime(L"PromptVersionTime", seconds);
}

void DialogStartupSteps::ReportConfigFailed() {
    PostMessageAndWait(window_, MSG_CONFIG_FAILED, 0, 0);
}

// The window receives the address of the caller's UpgradeAnswer, and OnVersionCheck dereferences
// it, so that object must stay alive until the handler has run.
void DialogStartupSteps::ReportVersionCheck(const UpgradeAnswer& upgrade) {
    PostMessageAndWait(window_, MSG_VERSION_CHECK, 0, reinterpret_cast<LPARAM>(&upgrade));
}

void DialogStartupSteps::ReportLoginState(bool loggedIn) {
    PostMessageAndWait(window_, MSG_LOGIN_STATE, 0, loggedIn ? 1 : 0);
}

void DialogStartupSteps::StartServerListWorker() {
    startServerList_();
}

uint32_t DialogServerListSteps::TickCount() {
    return platform::TickCount();
}

void DialogServerListSteps::SetStatus(const wchar_t* key) {
    views_.SetStatusLabel(key);
}

void DialogServerListSteps::WaitForEarlierProbes() {
    WaitForCatalogueProbes(kEarlierProbesWaitMs);
}

// Fills the node lists, then re-reads the two column headers' texts from the skin strings and
// invalidates the dialog so everything repaints. A header missing from the layout is skipped.
void DialogServerListSteps::ShowCatalogue(const CatalogueSnapshot& catalogue) {
    lists_.Fill(catalogue);
    if (CSkinView* header = dialog_.GetChildById(kDelayHeader)) {
        header->SetText(SkinUI::GetString(L"IDS_DELAY"));
    }
    if (CSkinView* header = dialog_.GetChildById(kLoadHeader)) {
        header->SetText(SkinUI::GetString(L"IDS_LOAD"));
    }
    dialog_.Invalidate();
}

void DialogServerListSteps::MeasureCatalogue(const CatalogueSnapshot& catalogue) {
    ::MeasureCatalogue(catalogue, dialog_.GetHWND());
}
