// The account record without a window: the logged-in test, when a saved login is refreshed,
// the silent re-login and logging out, read back from the SQLite file itself.

#include "account/account_record.h"

#include <atomic>
#include <thread>

#include "account/login_flow.h"
#include "account_fixture.h"
#include "app/settings_store.h"
#include "platform/clock.h"

namespace account_test {
namespace {

// Fixture for the tests below that need the shared setup; the plain TEST cases use no fixture.
class AccountRecordTest : public AccountTest {};

// Fills the account, the password and both tunnel fields. The table test starts every case from
// this record and changes exactly one thing.
AccountRecord Complete() {
    AccountRecord record;
    record.Account = L"a@b.cd";
    record.Password = L"pw";
    record.VpnAccount = L"va";
    record.VpnPassword = L"vp";
    return record;
}

// Cases: all four credential fields present with LoginResult at its default gives complete.
// Emptying any one of them, or setting LoginResult to 3 or -1, gives incomplete. An empty Session
// still leaves the record complete.
TEST(AccountRecord, CredentialsAreCompleteOnlyWithEveryPartAndResultZero) {
    struct Case {
        const char* name;
        void (*change)(AccountRecord&);
        bool complete;
    };
    const Case cases[] = {
        {"all there", [](AccountRecord&) {}, true},
        {"no account", [](AccountRecord& r) { r.Account.clear(); }, false},
        {"no password", [](AccountRecord& r) { r.Password.clear(); }, false},
        {"no tunnel account", [](AccountRecord& r) { r.VpnAccount.clear(); }, false},
        {"no tunnel password", [](AccountRecord& r) { r.VpnPassword.clear(); }, false},
        {"refused", [](AccountRecord& r) { r.LoginResult = 3; }, false},
        {"logged out", [](AccountRecord& r) { r.LoginResult = -1; }, false},
        {"no session needed", [](AccountRecord& r) { r.Session.clear(); }, true},
    };
    for (const Case& c : cases) {
        AccountRecord record = Complete();
        c.change(record);
        // The case name is streamed into the failure message, so a failing row can be told apart
        // from the others.
        EXPECT_EQ(CredentialsComplete(record), c.complete) << c.name;
    }
}

// The boundary is exactly 48 hours. At now minus 48h plus one second the login is still fresh, and
// at exactly 48h it is due. A LoginTime of 0 is due, while a LoginTime five days after now is not.
TEST(AccountRecord, ASavedLoginIsRefreshedFromTwoWholeDays) {
    const int64_t now = 1'700'000'000;
    const int64_t hour = 3600;
    EXPECT_FALSE(ReloginDue(now - 36 * hour, now));
    EXPECT_FALSE(ReloginDue(now - 48 * hour + 1, now));
    EXPECT_TRUE(ReloginDue(now - 48 * hour, now));
    EXPECT_TRUE(ReloginDue(0, now));                 // never logged in
    EXPECT_FALSE(ReloginDue(now + 5 * 86400, now));  // a clock set back
}

// The record set in memory before loading must not survive. After LoadAccountRecord on a fresh
// store, every field checked here is back at its default and IsLoggedIn is false.
TEST_F(AccountRecordTest, LoadingAFreshStoreGivesTheDefaults) {
    AccountRecord stale = Complete();
    stale.LoginTime = 5;
    SetAccountRecord(stale);
    LoadAccountRecord();
    const AccountRecord loaded = GetAccountRecord();
    EXPECT_TRUE(loaded.Account.empty());
    EXPECT_TRUE(loaded.VpnPassword.empty());
    EXPECT_EQ(loaded.LoginResult, 0);
    EXPECT_FALSE(loaded.ManagedWeb);
    EXPECT_EQ(loaded.LoginTime, 0);
    EXPECT_FALSE(IsLoggedIn());
}

// WriteLoginKeys with true stores the record together with RemembePwd. LogOut must then leave
// twelve rows: the ten record keys emptied, except LoginResult at -1 and ManagedWeb at 0, plus
// LoginTime and RemembePwd, which keep their values.
TEST_F(AccountRecordTest, LogOutEmptiesTheTenKeysAndKeepsLoginTimeAndRememberPassword) {
    AccountRecord record = Complete();
    record.Session = L"S";
    record.Version = L"2.9";
    record.LastLoginIP = L"198.51.100.7";
    record.LastLoginTime = L"yesterday";
    record.ManagedWeb = true;
    record.LoginTime = 1'700'000'000;
    SetAccountRecord(record);
    WriteLoginKeys(record, true);

    EXPECT_TRUE(LogOut());

    // Rows are read from the SQLite file itself rather than through SettingsStore, so the check
    // sees what actually reached the file.
    const auto rows = StoredRows(DatabaseFile());
    ASSERT_EQ(rows.size(), 12u);
    for (const auto& [key, value] : rows) {
        if (key == "LoginResult") {
            EXPECT_EQ(value, "-1");
        } else if (key == "ManagedWeb") {
            EXPECT_EQ(value, "0");
        } else if (key == "LoginTime") {
            EXPECT_EQ(value, "1700000000");
        } else if (key == "RemembePwd") {
            EXPECT_EQ(value, "1");
        } else {
            EXPECT_EQ(value, "") << key;
        }
    }
    EXPECT_FALSE(IsLoggedIn());
    EXPECT_EQ(GetAccountRecord().LoginTime, 1'700'000'000);
    EXPECT_EQ(GetAccountRecord().LoginResult, -1);
}

// RemembePwd is false, yet the relogin must write all twelve keys in exactly this order. It must
// also store the session from the answer and a LoginTime no earlier than before the call.
TEST_F(AccountRecordTest, SilentReloginWritesTheRecordWhateverRememberPasswordSays) {
    SettingsStore::WriteBool(L"RemembePwd", false);
    AccountRecord record;
    record.Account = L"alice@example.com";
    record.Password = L"secret1";
    SetAccountRecord(record);
    // before is taken ahead of the call, so EXPECT_GE still holds if the clock's second ticks over
    // during the relogin.
    const int64_t before = platform::NowSeconds();

    EXPECT_TRUE(SilentRelogin());

    std::vector<std::string> expected = {
        "RemembePwd",  "Account",     "Password",    "Session",       "Version",    "VpnAccount",
        "VpnPassword", "LoginResult", "LastLoginIP", "LastLoginTime", "ManagedWeb", "LoginTime"};
    EXPECT_EQ(StoredKeys(DatabaseFile()), expected);
    EXPECT_TRUE(IsLoggedIn());
    EXPECT_GE(SettingsStore::ReadTime(L"LoginTime"), before);
    EXPECT_EQ(GetAccountRecord().Session, L"S-42");
}

// With a password the service refuses, SilentRelogin returns false. The refusal is still stored as
// LoginResult 1, and the account no longer counts as logged in.
TEST_F(AccountRecordTest, SilentReloginRefusedIsStoredButReportsFailure) {
    AccountRecord record = Complete();
    record.Account = L"alice@example.com";
    record.Password = L"changed elsewhere";
    SetAccountRecord(record);
    EXPECT_FALSE(SilentRelogin());
    EXPECT_EQ(SettingsStore::ReadInt(L"LoginResult", 0), 1);
    // The answer lacked the tunnel credentials: the parser keeps what the record held.
    EXPECT_EQ(GetAccountRecord().VpnAccount, L"va");
    EXPECT_FALSE(IsLoggedIn());
}

// Two failing answers are tried in turn: a body that cannot be parsed, and an HTTP 500. After each
// one, no key may be stored, LoginTime stays at 77, and the complete record in memory still counts
// as logged in.
TEST_F(AccountRecordTest, SilentReloginWithoutAUsableAnswerChangesNothing) {
    AccountRecord record = Complete();
    record.Account = L"alice@example.com";
    record.Password = L"secret1";
    record.LoginTime = 77;
    SetAccountRecord(record);
    test_support::SimInjection garbage = Injection("UserLogin");
    garbage.hasBody = true;
    garbage.body = "garbage";
    test_support::SimInjection failing = Injection("UserLogin");
    failing.status = 500;
    // The same checks run after both answers. An empty store after the second one shows that
    // neither failure wrote anything.
    for (const auto& injection : {garbage, failing}) {
        ASSERT_TRUE(sim_->Inject(injection));
        EXPECT_FALSE(SilentRelogin());
        EXPECT_TRUE(StoredKeys(DatabaseFile()).empty());
        EXPECT_EQ(GetAccountRecord().LoginTime, 77);
        EXPECT_TRUE(IsLoggedIn());
    }
}

// Threads 0 and 2 are writers; they store records whose Account and Password are the same run of
// 50 or 52 'a's. Threads 1 and 3 are readers; they flag any record where the two fields differ.
// Each thread loops 2000 times.
TEST_F(AccountRecordTest, TheRecordIsReadAndWrittenFromManyThreadsAtOnce) {
    // Each writer stores a consistent pair; a reader must never see half of one.
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &torn] {
            for (int i = 0; i < 2000; ++i) {
                if (t % 2 == 0) {
                    AccountRecord record;
                    record.Account = std::wstring(50 + t, L'a');
                    record.Password = record.Account;
                    SetAccountRecord(record);
                } else {
                    const AccountRecord seen = GetAccountRecord();
                    torn = torn || seen.Account != seen.Password;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Any flagged record means a read saw a mix of two different writes.
    EXPECT_FALSE(torn);
}

}  // namespace
}  // namespace account_test
