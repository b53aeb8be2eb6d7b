#pragma once
// The logged-in account: one record per process, loaded from the settings store at start-up and
// replaced by every login. Workers and the UI thread reach it only through the functions below,
// which copy it under a lock, so a reader never sees half of a login.

#include <cstdint>
#include <functional>
#include <string>

struct AccountRecord {
    // What the user typed (or what an earlier login saved).
    std::wstring Account;
    std::wstring Password;
    // The login answer, in the order its parser fills it.
    int32_t LoginResult = 0;  // 0 logged in, 3 not activated, -1 logged out
    std::wstring Version;
    std::wstring Session;
    std::wstring LastLoginTime;  // as the service sent it
    std::wstring VpnAccount;     // tunnel credentials, distinct from the account's own
    std::wstring VpnPassword;
    std::wstring LastLoginIP;
    std::wstring PhoneNum;  // kept in memory only
    bool ManagedWeb = false;
    // Seconds since 1970 of the last successful login or re-login.
    int64_t LoginTime = 0;
};

// A copy of the process-wide record.
AccountRecord GetAccountRecord();
void SetAccountRecord(const AccountRecord& record);
// Changes the record in place under its lock; `change` must not call back into this file.
void UpdateAccountRecord(const std::function<void(AccountRecord&)>& change);

// Fills the process-wide record from the settings store (empty texts, result 0, managed web
// false and login time 0 where nothing is stored). The phone number is not stored.
void LoadAccountRecord();

// Writes Account, Password, Session, Version, VpnAccount, VpnPassword, LoginResult,
// LastLoginIP, LastLoginTime and ManagedWeb, in this order. Write failures are ignored: the
// record in memory still serves this run.
void WriteAccountKeys(const AccountRecord& record);

// The credentials are complete (the client counts as logged in) when the account, its password
// and the tunnel credentials are all there and the last login succeeded.
bool CredentialsComplete(const AccountRecord& record);
bool IsLoggedIn();

// Whether a saved login is old enough to be refreshed: two whole days or more since LoginTime.
bool ReloginDue(int64_t loginTime, int64_t now);

// Empties the account, its password and the login answer in memory and in the store (result
// -1, managed web false); LoginTime and RemembePwd stay. Always true.
bool LogOut();
