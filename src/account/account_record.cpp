/*
 * Keeps the process-wide account record behind one mutex and moves it to and from the settings
 * store. Readers get copies through GetAccountRecord. Writers either replace the record whole or
 * change it in place through UpdateAccountRecord, so every change happens under the lock.
 * LoadAccountRecord fills the record at start-up, WriteAccountKeys and LogOut persist it, and the
 * remaining functions only test a copy.
 */
#include "account/account_record.h"

#include <mutex>

#include "app/settings_store.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kReloginDays = 2;
constexpr int32_t kLoggedOutResult = -1;

std::mutex recordMutex;

// A function-local static, so it is constructed on first use; every access to it in this file
// holds recordMutex.
AccountRecord& Record() {
    static AccountRecord record;
    return record;
}

}  // namespace

AccountRecord GetAccountRecord() {
    std::lock_guard lock(recordMutex);
    return Record();
}

void SetAccountRecord(const AccountRecord& record) {
    std::lock_guard lock(recordMutex);
    Record() = record;
}

void UpdateAccountRecord(const std::function<void(AccountRecord&)>& change) {
    std::lock_guard lock(recordMutex);
    change(Record());
}

void LoadAccountRecord() {
    // Read outside the lock: each read opens the database, and nobody should wait on that.
    AccountRecord loaded;
    loaded.Account = SettingsStore::ReadText(L"Account", L"");
    loaded.Password = SettingsStore::ReadText(L"Password", L"");
    loaded.LoginTime = SettingsStore::ReadTime(L"LoginTime");
    loaded.Version = SettingsStore::ReadText(L"Version", L"");
    loaded.Session = SettingsStore::ReadText(L"Session", L"");
    loaded.VpnAccount = SettingsStore::ReadText(L"VpnAccount", L"");
    loaded.VpnPassword = SettingsStore::ReadText(L"VpnPassword", L"");
    loaded.LoginResult = SettingsStore::ReadInt(L"LoginResult", 0);
    loaded.LastLoginIP = SettingsStore::ReadText(L"LastLoginIP", L"");
    loaded.LastLoginTime = SettingsStore::ReadText(L"LastLoginTime", L"");
    loaded.ManagedWeb = SettingsStore::ReadBool(L"ManagedWeb", false);
    // The whole record is swapped in one locked assignment, so a reader sees either the old record
    // or the loaded one.
    SetAccountRecord(loaded);
}

// LoginTime and PhoneNum are not among the keys written here.
void WriteAccountKeys(const AccountRecord& record) {
    SettingsStore::WriteText(L"Account", record.Account);
    SettingsStore::WriteText(L"Password", record.Password);
    SettingsStore::WriteText(L"Session", record.Session);
    SettingsStore::WriteText(L"Version", record.Version);
    SettingsStore::WriteText(L"VpnAccount", record.VpnAccount);
    SettingsStore::WriteText(L"VpnPassword", record.VpnPassword);
    SettingsStore::WriteInt(L"LoginResult", record.LoginResult);
    SettingsStore::WriteText(L"LastLoginIP", record.LastLoginIP);
    SettingsStore::WriteText(L"LastLoginTime", record.LastLoginTime);
    SettingsStore::WriteBool(L"ManagedWeb", record.ManagedWeb);
}

bool CredentialsComplete(const AccountRecord& record) {
    return !record.Account.empty() && !record.Password.empty() && record.LoginResult == 0 &&
           !record.VpnAccount.empty() && !record.VpnPassword.empty();
}

bool IsLoggedIn() {
    return CredentialsComplete(GetAccountRecord());
}

// Integer division counts whole days. With loginTime 0, now 172799 gives 1 (not due) and 172800
// gives 2 (due). A clock set back gives zero or fewer days, so nothing is due.
bool ReloginDue(int64_t loginTime, int64_t now) {
    return (now - loginTime) / kSecondsPerDay >= kReloginDays;
}

bool LogOut() {
    AccountRecord emptied;
    UpdateAccountRecord([&](AccountRecord& record) {
        record.Account.clear();
        record.Password.clear();
        record.Version.clear();
        record.Session.clear();
        record.VpnAccount.clear();
        record.VpnPassword.clear();
        record.LastLoginTime.clear();
        record.LastLoginIP.clear();
        record.LoginResult = kLoggedOutResult;
        record.ManagedWeb = false;
        // The copy is taken inside the lock so the store gets exactly what memory holds, while the
        // writes run after the lock is released.
        emptied = record;
    });
    WriteAccountKeys(emptied);
    return true;
}
