#pragma once
// What the controller needs of the logged-in account. The account dialogs own the record and
// its storage; the controller only reads copies of it and asks for the account's own steps
// (load, silent re-login, log out), so a worker never reads a field while a login writes it.

#include <cstdint>
#include <string>

struct AccountValues {
    std::wstring account;
    std::wstring password;
    std::wstring session;
    std::wstring version;
    std::wstring vpnAccount;
    std::wstring vpnPassword;
    std::wstring lastLoginIp;
    std::wstring lastLoginTime;  // as the service sent it
    int32_t loginResult = 0;
    bool managedWeb = false;
    int64_t loginTime = 0;  // seconds since 1970

    // The credentials are complete: a login that succeeded left everything a connection needs.
    bool CredentialsComplete() const {
        return !account.empty() && !password.empty() && !vpnAccount.empty() &&
               !vpnPassword.empty() && loginResult == 0;
    }
};

class AccountSession {
public:
    virtual ~AccountSession() = default;
    // A consistent copy of the record as it is now.
    virtual AccountValues Snapshot() const = 0;
    // Reads the record from the settings store (start-up).
    virtual void LoadFromSettings() = 0;
    // Logs in again with the stored credentials, without a window; true when the service
    // accepted them.
    virtual bool SilentRelogin() = 0;
    // Empties the record in memory and in the settings store.
    virtual void LogOut() = 0;
};
