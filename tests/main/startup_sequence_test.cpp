/*
 * Runs RunStartupSequence with FakeSteps and FakeAccount logging into one CallLog, and checks the
 * order of startup steps, the values left in SessionValues and when the sequence stops early. The
 * clock is fixed at kNow, so the two-day rule is driven by setting the stored prompt time and
 * login time relative to it. FakeSteps takes one probe result per call from probes, so a test
 * scripts the probe against stored servers and the probe after a fresh update. A set stopping
 * event cuts the sequence short.
 */
#include "main/startup_sequence.h"

#include <gtest/gtest.h>

#include "session_fakes.h"

namespace {

using session_test::CallLog;
using session_test::FakeAccount;
using Log = std::vector<std::wstring>;

constexpr int64_t kNow = 1'800'000'000;
// 2 × 86400 seconds.
constexpr int64_t kTwoDays = 172800;

class FakeSteps : public StartupSteps {
public:
    explicit FakeSteps(CallLog& log) : log_(log) {}
    void EndStaleClientProcesses() override { log_.Add(L"end stale"); }
    std::wstring DefaultGateway() override { return L"192.0.2.1"; }
    int32_t DefaultRouteInterface() override { return 3; }
    void SetStatus(const wchar_t* key) override { log_.Add(key); }
    bool UpdateWebServers(bool useStored) override {
        log_.Add(useStored ? L"update stored" : L"update fresh");
        // Only a fresh update can fail, as refreshOk decides; the update from stored servers
        // always succeeds.
        return !useStored ? refreshOk : true;
    }
    bool ProbeWebServers(UpgradeAnswer* upgrade) override {
        log_.Add(upgrade ? L"probe with upgrade" : L"probe");
        // Results are taken from the front, one per call; once the list is empty every probe
        // succeeds.
        bool ok = probes.empty() ? true : probes.front();
        if (!probes.empty()) {
            probes.erase(probes.begin());
        }
        return ok;
    }
    int64_t Now() override { return kNow; }
    int64_t PromptVersionTime() override { return promptTime; }
    void SetPromptVersionTime(int64_t seconds) override {
        log_.Add(L"prompt time " + std::to_wstring(seconds));
    }
    void ReportConfigFailed() override { log_.Add(L"config failed"); }
    void ReportVersionCheck(const UpgradeAnswer& upgrade) override {
        log_.Add(L"version check " + std::to_wstring(upgrade.result));
    }
    void ReportLoginState(bool loggedIn) override {
        log_.Add(loggedIn ? L"logged in" : L"logged out");
    }
    void StartServerListWorker() override { log_.Add(L"server list worker"); }

    std::vector<bool> probes;
    bool refreshOk = true;
    int64_t promptTime = kNow;

private:
    CallLog& log_;
};

struct StartupRig {
    CallLog log;
    FakeSteps steps{log};
    FakeAccount account{log};
    SessionValues session;
    platform::Event stopping{true};
    bool Run() { return RunStartupSequence(steps, account, session, stopping); }
};

TEST(StartupSequence, RunsEveryStepInOrderUpToTheCatalogue) {
    StartupRig rig;
    // A login time equal to now keeps the re-login from being due, so the log holds no "relogin"
    // entry.
    rig.account.values.LoginTime = kNow;
    EXPECT_TRUE(rig.Run());
    EXPECT_EQ(rig.log.Entries(),
              (Log{L"end stale", L"load account", L"IDS_LOAD_CONFIG", L"update stored",
                   L"IDS_PING_MASTER", L"probe", L"logged in", L"server list worker"}));
    EXPECT_EQ(rig.session.DefaultGateway(), L"192.0.2.1");
    EXPECT_EQ(rig.session.defaultRouteInterface, 3);
}

TEST(StartupSequence, VersionCheckAndReloginAreDueAfterTwoWholeDays) {
    struct Case {
        int64_t age;
        bool due;
    };
    // Traced: an age of 172799 is not due and 172800 is. A stored time of 0 (age kNow) is due. A
    // stored time two days in the future (negative age) is not due.
    const Case cases[] = {{0, false},
                          {kTwoDays - 1, false},
                          {kTwoDays, true},
                          {kNow, true},             // never stored
                          {-kTwoDays * 3, false}};  // a clock set back
    for (const Case& c : cases) {
        EXPECT_EQ(TwoDaysPassed(kNow, kNow - c.age), c.due) << c.age;
        StartupRig rig;
        rig.steps.promptTime = kNow - c.age;
        rig.account.values.LoginTime = kNow - c.age;
        rig.Run();
        const Log log = rig.log.Entries();
        // Both checks look for exact log entries, so the number in "version check 16" must match
        // what the fake records.
        const bool checked = std::find(log.begin(), log.end(), L"version check 16") != log.end();
        const bool relogged = std::find(log.begin(), log.end(), L"relogin") != log.end();
        EXPECT_EQ(checked, c.due) << c.age;
        EXPECT_EQ(relogged, c.due) << c.age;
        if (c.due) {
            // The prompt time is written before the window deals with the offer, and the
            // re-login comes before the login state.
            auto written = std::find(log.begin(), log.end(), L"prompt time 1800000000");
            auto offered = std::find(log.begin(), log.end(), L"version check 16");
            auto relogin = std::find(log.begin(), log.end(), L"relogin");
            auto state = std::find(log.begin(), log.end(), L"logged in");
            EXPECT_LT(written, offered);
            EXPECT_LT(relogin, state);
            EXPECT_NE(std::find(log.begin(), log.end(), L"probe with upgrade"), log.end());
        }
    }
}

TEST(StartupSequence, NoWebServerEvenAfterARefreshReportsTheFailureAndStops) {
    StartupRig rig;
    // The probe against stored servers fails, and so does the probe after the fresh update, which
    // ends the run.
    rig.steps.probes = {false, false};
    EXPECT_FALSE(rig.Run());
    EXPECT_EQ(rig.log.Entries(),
              (Log{L"end stale", L"load account", L"IDS_LOAD_CONFIG", L"update stored",
                   L"IDS_PING_MASTER", L"probe", L"update fresh", L"probe", L"config failed"}));
}

TEST(StartupSequence, ARefreshThatFindsAServerCarriesOn) {
    StartupRig rig;
    rig.account.values.LoginTime = kNow;
    // The first probe fails and the one after the fresh update succeeds, so the sequence goes on
    // to the server list worker.
    rig.steps.probes = {false, true};
    EXPECT_TRUE(rig.Run());
    EXPECT_EQ(rig.log.Entries().back(), L"server list worker");
}

TEST(StartupSequence, ARefusedLoginInTheStoreStartsLoggedOut) {
    StartupRig rig;
    rig.account.values.LoginTime = kNow;
    // A stored LoginResult of 5 must lead to the logged-out report even though the login time is
    // current.
    rig.account.values.LoginResult = 5;
    rig.Run();
    const Log log = rig.log.Entries();
    EXPECT_NE(std::find(log.begin(), log.end(), L"logged out"), log.end());
}

TEST(StartupSequence, AWindowThatEndsMeanwhileGetsNoMoreMessages) {
    StartupRig rig;
    // With the event set before the run, the last entry is the first probe, with no login state or
    // server list worker after it.
    rig.stopping.Set();
    EXPECT_FALSE(rig.Run());
    const Log log = rig.log.Entries();
    EXPECT_EQ(log.back(), L"probe");
}

}  // namespace
