/*
 * Runs the UserLogin exchange and moves its answer in and out of the process-wide account record.
 * RequestLogin seeds a reply from the current record and lets the parser overwrite what the answer
 * carries; ApplyLoginAnswer copies those same fields back. SilentRelogin chains the two inside
 * UpdateAccountRecord and then persists the result, while WriteLoginKeys and RequestActivationMail
 * serve the interactive dialogs.
 */
#include "account/login_flow.h"

#include "app/settings_store.h"
#include "platform/clock.h"

namespace {

// Reads the same nine fields that ApplyLoginAnswer writes, so a round trip through both leaves any
// field the answer lacked as it was.
LoginAnswer AnswerFields(const AccountRecord& record) {
    LoginAnswer answer;
    answer.result = record.LoginResult;
    answer.version = record.Version;
    answer.session = record.Session;
    answer.lastLogin = record.LastLoginTime;
    answer.username = record.VpnAccount;
    answer.password = record.VpnPassword;
    answer.yourip = record.LastLoginIP;
    answer.phoneNum = record.PhoneNum;
    answer.managedWeb = record.ManagedWeb;
    return answer;
}

}  // namespace

LoginReply RequestLogin(const std::wstring& account, const std::wstring& password) {
    LoginReply reply;
    reply.answer = AnswerFields(GetAccountRecord());
    ApiResponse response;
    const bool answered = UserLogin(account, password, response);
    // The lambda captures reply by reference, so parsing writes straight into reply.answer over
    // the values seeded from the record.
    reply.outcome = ReadAccountAnswer(answered, response, [&reply](std::string plain) {
        return ParseLoginAnswer(std::move(plain), reply.answer);
    });
    return reply;
}

void ApplyLoginAnswer(AccountRecord& record, const LoginAnswer& answer) {
    record.LoginResult = answer.result;
    record.Version = answer.version;
    record.Session = answer.session;
    record.LastLoginTime = answer.lastLogin;
    record.VpnAccount = answer.username;
    record.VpnPassword = answer.password;
    record.LastLoginIP = answer.yourip;
    record.PhoneNum = answer.phoneNum;
    record.ManagedWeb = answer.managedWeb;
}

bool SilentRelogin() {
    const AccountRecord current = GetAccountRecord();
    const LoginReply reply = RequestLogin(current.Account, current.Password);
    if (reply.outcome != RequestOutcome::Parsed) {
        return false;
    }
    // saved is filled inside the update, so the store writes below use exactly the values set
    // there rather than a second read of the record.
    AccountRecord saved;
    UpdateAccountRecord([&](AccountRecord& record) {
        record.Account = current.Account;
        record.Password = current.Password;
        ApplyLoginAnswer(record, reply.answer);
        record.LoginTime = platform::NowSeconds();
        saved = record;
    });
    WriteAccountKeys(saved);
    SettingsStore::WriteTime(L"LoginTime", saved.LoginTime);
    // A parsed refusal has still replaced the record and been written above; only result 0 counts
    // as logged in.
    return reply.answer.result == 0;
}

void WriteLoginKeys(const AccountRecord& record, bool remember) {
    if (remember) {
        WriteAccountKeys(record);
    }
    SettingsStore::WriteBool(L"RemembePwd", remember);
    SettingsStore::WriteTime(L"LoginTime", record.LoginTime);
}

bool RequestActivationMail(const std::wstring& account) {
    ApiResponse response;
    const bool answered = SendActive(account, response);
    const ResultReply reply = ReadResultReply(answered, response);
    return reply.outcome == RequestOutcome::Parsed && reply.result == 0;
}
