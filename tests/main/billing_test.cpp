/*
 * Checks the billing texts and the billing worker. BalanceReminder and AccountAreaFor format
 * through Lookup, which maps each key to a tiny template, so an expected string shows which
 * template was chosen and what filled it. The worker tests run RunBillingWorker on a SessionRig
 * and count its queries in the call log. A loop is ended by one of three things: the worker itself
 * after failures or a code, a second thread clearing session.connected, or the workers' stopping
 * event.
 */
#include "main/billing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "session_fakes.h"

namespace {

using session_test::SessionRig;
using Log = std::vector<std::wstring>;

// Bytes per mebibyte. Traffic in BillingAnswer is in bytes, so 199.99 * kMiB is shown as
// "199.99MB".
constexpr double kMiB = 1048576.0;

// Keys without a template come back unchanged, which is why plan names in AccountAreaFor are
// compared as their keys.
std::wstring Lookup(std::wstring_view key) {
    if (key == L"IDS_INFO_BALANCE_REMIND")
        return L"[%s|%s]";
    if (key == L"IDS_INFO_REMAIN_TRAFFIC")
        return L"traffic %s";
    if (key == L"IDS_INFO_REMAIN_DURATION")
        return L"time %s";
    if (key == L"IDS_HOUR")
        return L"h";
    if (key == L"IDS_DAY")
        return L"d";
    return std::wstring(key);
}

TEST(Billing, TheReminderComesOnlyWhenTrafficAndTimeAreBothLow) {
    struct Case {
        double traffic;
        int32_t duration;
        int32_t plan;
        std::optional<std::wstring> reminder;
    };
    // Edges of the reminder. With plan 1, traffic just under 200 MiB reminds and exactly 200 MiB
    // does not. With plan 2, 3500 seconds reminds (3500 / 3600 = 0.97h) and 3501 does not. With
    // plan 0, both parts are empty but the reminder still comes.
    const Case cases[] = {
        {199.99 * kMiB, 0, 1, L"[traffic 199.99MB|]"},
        {200 * kMiB, 0, 1, std::nullopt},
        {0, 3500, 2, L"[|time 0.97h]"},
        {0, 3501, 2, std::nullopt},
        {0, 0, 0, L"[|]"},
    };
    for (const Case& c : cases) {
        const BillingAnswer answer{0, c.traffic, c.duration, c.plan};
        EXPECT_EQ(BalanceReminder(answer, Lookup), c.reminder) << c.traffic << " " << c.duration;
    }
}

TEST(Billing, TheAccountAreaShowsHoursBelowADayAndThePlan) {
    // 86399 seconds is 23.9997 hours, which rounds to "24.00h". Only from 86400 seconds does the
    // text switch to days.
    EXPECT_EQ(RemainingTimeText(86399, Lookup), L"24.00h");
    EXPECT_EQ(RemainingTimeText(86400, Lookup), L"1.00d");
    EXPECT_EQ(RemainingTimeText(0, Lookup), L"0.00h");
    // Plan 3 maps to the same key as plan 0. In every plan, 1536 * 1024 bytes reads "1.50MB" and
    // 7200 seconds reads "2.00h".
    const wchar_t* plans[] = {L"IDS_FREE_MEAL", L"IDS_TRAFFIC_MEAL", L"IDS_MONTHLY_MEAL",
                              L"IDS_FREE_MEAL"};
    for (int32_t plan = 0; plan <= 3; ++plan) {
        const AccountAreaTexts texts = AccountAreaFor({0, 1536 * 1024, 7200, plan}, Lookup);
        EXPECT_EQ(texts.plan, plans[plan]);
        EXPECT_EQ(texts.traffic, L"1.50MB");
        EXPECT_EQ(texts.time, L"2.00h");
    }
}

// The billing worker, with a one-millisecond minute.
struct BillingRig : SessionRig {
    BillingRig() {
        context.billingIntervalMs = 1;
        session.connected = true;
        session.SetBillingNodeAddress(L"10.0.0.7");
    }
    // Counts only queries for the rig's billing node.
    size_t Queries() const {
        size_t count = 0;
        for (const std::wstring& entry : log.Entries()) {
            count += entry == L"billing 10.0.0.7" ? 1 : 0;
        }
        return count;
    }
};

TEST(BillingWorker, FourFailuresThenAnAnswerKeepTheConnection) {
    BillingRig rig;
    // Four failed requests followed by an answer with result 0. No "stage" entry may appear, so
    // the failure count must not have reached five.
    rig.service.billingScript = {false, false, false, false, true};
    rig.service.billing.result = 0;
    // The sixth query ends the loop: the connection went meanwhile.
    std::thread stopper([&] {
        // Bounded at about ten seconds, so the thread ends even if the worker stops querying
        // early.
        for (int i = 0; i < 10000 && rig.Queries() < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        rig.session.connected = false;
    });
    RunBillingWorker(rig.context);
    stopper.join();
    for (const std::wstring& entry : rig.log.Entries()) {
        EXPECT_EQ(entry.rfind(L"stage", 0), std::wstring::npos) << entry;
    }
}

TEST(BillingWorker, FiveFailuresInARowEndTheConnectionWithTheLastCode) {
    BillingRig rig;
    // Every request fails. The fifth failure in a row ends the connection, and -1 is the code
    // passed on.
    rig.service.billingOk = false;
    RunBillingWorker(rig.context);
    EXPECT_EQ(rig.Queries(), 5u);
    EXPECT_EQ(rig.log.Entries().back(), L"stage 8 -1");
}

TEST(BillingWorker, ACodeFromTheServiceEndsTheConnectionAtOnce) {
    BillingRig rig;
    // A nonzero result from the service ends the connection after a single query, with that result
    // as the code.
    rig.service.billing.result = 6;
    RunBillingWorker(rig.context);
    EXPECT_EQ(rig.log.Entries(), (Log{L"billing 10.0.0.7", L"stage 8 6"}));
}

TEST(BillingWorker, LoggedInButNotConnectedItAsksOnceAndEnds) {
    BillingRig rig;
    // Without a connection the worker queries once for the empty address. It shows billing once,
    // reports itself as not connected and ends.
    rig.session.connected = false;
    rig.session.SetBillingNodeAddress(L"");
    RunBillingWorker(rig.context);
    EXPECT_EQ(rig.log.Entries(), (Log{L"billing "}));
    EXPECT_EQ(rig.views.billingShown, 1);
    EXPECT_EQ(rig.service.reports.front().connected, false);
}

TEST(BillingWorker, TheWindowEndingWakesItFromItsMinute) {
    BillingRig rig;
    // With a ten-minute interval only the stopping event can end the wait in time. The ten-second
    // bound proves the wait was woken.
    rig.context.billingIntervalMs = 600000;
    std::thread stopper([&] {
        for (int i = 0; i < 10000 && rig.Queries() < 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        rig.workers.stopping.Set();
    });
    const auto start = std::chrono::steady_clock::now();
    RunBillingWorker(rig.context);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
