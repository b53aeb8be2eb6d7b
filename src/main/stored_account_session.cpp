/*
 * Holds the account record both in memory, under a mutex, and in the settings store.
 * LoadFromSettings and SilentRelogin build a complete record outside the lock and then swap it in
 * whole, so a Snapshot never sees half an update. SilentRelogin starts from a snapshot, calls the
 * login API, writes the store and then memory. LogOut empties the record but keeps the login time.
 */
#include "main/stored_account_session.h"

#include "app/settings_store.h"
#include "main/answer_text.h"
#include "platform/clock.h"
#include "webapi/account_operations.h"

namespace {

// Stored as LoginResult so that a logged-out record differs from both a successful login (0) and a
// record never written (read back as 0).
constexpr int32_t kLoggedOutResult = -1;

// The record's keys in the order a login writes them, `LoginTime` apart.
void WriteRecord(const AccountValues& values) {
    SettingsStore::WriteText(L"Account", values.account);
    SettingsStore::WriteText(L"Password", values.password);
    SettingsStore::WriteText(L"Session", values.session);
    SettingsStore::WriteText(L"Version", values.version);
    SettingsStore::WriteText(L"VpnAccount", values.vpnAccount);
    SettingsStore::WriteText(L"VpnPassword", values.vpnPassword);
    SettingsStore::WriteInt(L"LoginResult", values.loginResult);
    SettingsStore::WriteText(L"LastLoginIP", values.lastLoginIp);
    SettingsStore::WriteText(L"LastLoginTime", values.lastLoginTime);
    SettingsStore::WriteBool(L"ManagedWeb", values.managedWeb);
}

}  // namespace

// Returns a copy so that callers can read every field consistently without holding the lock.
AccountValues StoredAccountSession::Snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

// Every key is read before the lock is taken, so slow store reads never block a Snapshot on
// another thread.
void StoredAccountSession::LoadFromSettings() {
    AccountValues loaded;
    loaded.account = SettingsStore::ReadText(L"Account", L"");
    loaded.password = SettingsStore::ReadText(L"Password", L"");
    loaded.loginTime = SettingsStore::ReadTime(L"LoginTime");
    loaded.version = SettingsStore::ReadText(L"Version", L"");
    loaded.session = SettingsStore::ReadText(L"Session", L"");
    loaded.vpnAccount = SettingsStore::ReadText(L"VpnAccount", L"");
    loaded.vpnPassword = SettingsStore::ReadText(L"VpnPassword", L"");
    loaded.loginResult = SettingsStore::ReadInt(L"LoginResult", 0);
    loaded.lastLoginIp = SettingsStore::ReadText(L"LastLoginIP", L"");
    loaded.lastLoginTime = SettingsStore::ReadText(L"LastLoginTime", L"");
    loaded.managedWeb = SettingsStore::ReadBool(L"ManagedWeb", false);
    std::lock_guard lock(mutex_);
    values_ = std::move(loaded);
}

// When the request fails or the answer can't be deciphered or parsed, nothing changes in memory or
// in the store. A non-zero login result is still stored, but the method returns false for it.
bool StoredAccountSession::SilentRelogin() {
    AccountValues values = Snapshot();
    ApiResponse response;
    std::string text;
    LoginAnswer answer;
    if (!DecipheredAnswer(UserLogin(values.account, values.password, response), response, text) ||
        !ParseLoginAnswer(std::move(text), answer)) {
        return false;
    }
    values.loginResult = answer.result;
    values.version = answer.version;
    values.session = answer.session;
    values.lastLoginTime = answer.lastLogin;
    values.vpnAccount = answer.username;
    values.vpnPassword = answer.password;
    values.lastLoginIp = answer.yourip;
    values.managedWeb = answer.managedWeb;
    // LoginTime is set to now and written on its own, because WriteRecord leaves it out. The
    // start-up sequence's two-day check reads this value.
    values.loginTime = platform::NowSeconds();
    WriteRecord(values);
    SettingsStore::WriteTime(L"LoginTime", values.loginTime);
    std::lock_guard lock(mutex_);
    values_ = values;
    return values.loginResult == 0;
}

// The cleared record has empty strings, false and a LoginResult of -1. The login time is carried
// over in memory to match the store, whose LoginTime key WriteRecord never touches. The store is
// written after the lock is released.
void StoredAccountSession::LogOut() {
    AccountValues cleared;
    cleared.loginResult = kLoggedOutResult;
    {
        std::lock_guard lock(mutex_);
        cleared.loginTime = values_.loginTime;
        values_ = cleared;
    }
    WriteRecord(cleared);
}
