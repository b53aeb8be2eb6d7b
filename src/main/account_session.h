#pragma once
// What the controller needs of the logged-in account: copies of the record and the account's
// own steps (load, silent re-login, log out), so that a worker never reads a field while a
// login writes it. The client uses the process-wide record; tests put in their own.

#include "account/account_record.h"

class AccountSession {
public:
    virtual ~AccountSession() = default;
    // A consistent copy of the record as it is now.
    virtual AccountRecord Snapshot() const = 0;
    // Reads the record from the settings store (start-up).
    virtual void LoadFromSettings() = 0;
    // Logs in again with the stored credentials, without a window; true when the service
    // accepted them.
    virtual bool SilentRelogin() = 0;
    // Empties the record in memory and in the settings store.
    virtual void LogOut() = 0;
};

// The process-wide account record of the account dialogs.
class ProcessAccountSession : public AccountSession {
public:
    AccountRecord Snapshot() const override;
    void LoadFromSettings() override;
    bool SilentRelogin() override;
    void LogOut() override;
};
