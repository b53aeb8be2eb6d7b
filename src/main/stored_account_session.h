#pragma once
// The account record kept in memory under a lock and in the settings store: read at start-up,
// refreshed by a silent re-login, emptied by logging out.

#include <mutex>

#include "main/account_session.h"

class StoredAccountSession : public AccountSession {
public:
    AccountValues Snapshot() const override;
    void LoadFromSettings() override;
    bool SilentRelogin() override;
    void LogOut() override;

private:
    mutable std::mutex mutex_;
    AccountValues values_;
};
