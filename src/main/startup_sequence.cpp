#include "main/startup_sequence.h"

#include <optional>

#include "platform/event.h"

namespace {

constexpr int32_t kUpgradeQuery = 16;

// Finds a web server that answers, refreshing the lists from the service (or its mail) when
// none of the stored ones does.
bool FindWebServer(StartupSteps& steps, UpgradeAnswer* upgrade) {
    if (steps.ProbeWebServers(upgrade)) {
        return true;
    }
    return steps.UpdateWebServers(false) && steps.ProbeWebServers(upgrade);
}

}  // namespace

int64_t WholeDaysSince(int64_t now, int64_t then) {
    return (now - then) / kSecondsPerDay;
}

bool TwoDaysPassed(int64_t now, int64_t then) {
    return WholeDaysSince(now, then) > 1;
}

bool RunStartupSequence(StartupSteps& steps, AccountSession& account, SessionValues& session,
                        const platform::Event& stopping) {
    steps.EndStaleClientProcesses();
    session.SetDefaultGateway(steps.DefaultGateway());
    session.defaultRouteInterface = steps.DefaultRouteInterface();
    account.LoadFromSettings();
    steps.SetStatus(L"IDS_LOAD_CONFIG");
    steps.UpdateWebServers(true);
    steps.SetStatus(L"IDS_PING_MASTER");

    const int64_t now = steps.Now();
    std::optional<UpgradeAnswer> upgrade;
    if (TwoDaysPassed(now, steps.PromptVersionTime())) {
        upgrade = UpgradeAnswer{kUpgradeQuery, L"", false, 0.0f};
    }
    if (!FindWebServer(steps, upgrade ? &*upgrade : nullptr)) {
        steps.ReportConfigFailed();
        return false;
    }
    if (stopping.IsSet()) {
        return false;
    }
    if (upgrade) {
        // Written before the window's answer: an upgrade that ends the client still counts.
        steps.SetPromptVersionTime(now);
        steps.ReportVersionCheck(*upgrade);
    }
    if (TwoDaysPassed(now, account.Snapshot().LoginTime)) {
        account.SilentRelogin();
    }
    if (stopping.IsSet()) {
        return false;
    }
    steps.ReportLoginState(CredentialsComplete(account.Snapshot()));
    steps.StartServerListWorker();
    return true;
}
