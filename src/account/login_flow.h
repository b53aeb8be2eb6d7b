#pragma once
// Logging in without a window: one UserLogin request read into the shape of the account record,
// and the silent re-login that refreshes a saved session.

#include <string>

#include "account/account_record.h"
#include "account/account_request.h"
#include "webapi/account_operations.h"

struct LoginReply {
    RequestOutcome outcome = RequestOutcome::ConnectFailed;
    // Starts as the record's current values: an attribute the answer lacks keeps its value.
    LoginAnswer answer;
};

// Sends UserLogin with the account and password as given and reads the answer.
LoginReply RequestLogin(const std::wstring& account, const std::wstring& password);

// Copies a parsed answer into the record's answer fields (the account and password are the
// caller's to set).
void ApplyLoginAnswer(AccountRecord& record, const LoginAnswer& answer);

// Sends UserLogin with the record's account and password. When the answer parses, whatever its
// result, the record takes it with LoginTime now and the account keys and LoginTime are
// written to the store, whatever RemembePwd says. True when the result is 0. Runs on the
// calling (worker) thread.
bool SilentRelogin();

// After a successful interactive login: with `remember`, the account keys; then RemembePwd
// and LoginTime. Without it the session lives in memory only.
void WriteLoginKeys(const AccountRecord& record, bool remember);

// Asks the service to send the account's activation mail again. True when the answer parsed
// with result 0.
bool RequestActivationMail(const std::wstring& account);
