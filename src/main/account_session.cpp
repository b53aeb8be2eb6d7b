/*
 * Forwards each step of ProcessAccountSession to the process-wide account functions, adding
 * nothing of its own.
 */
#include "main/account_session.h"

#include "account/login_flow.h"

AccountRecord ProcessAccountSession::Snapshot() const {
    return GetAccountRecord();
}

void ProcessAccountSession::LoadFromSettings() {
    LoadAccountRecord();
}

bool ProcessAccountSession::SilentRelogin() {
    return ::SilentRelogin();
}

void ProcessAccountSession::LogOut() {
    ::LogOut();
}
