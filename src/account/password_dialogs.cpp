/*
 * Drives the two password dialogs. Each OnSubmit reads and checks its views, disables them and
 * starts a WorkerAttempt that posts the dialog's private message back to its window; OnAnswered
 * takes the reply and either ends the dialog through EndOnSuccess or gives the views back. While
 * attempt_ is set, a further submit does nothing. The change worker updates the account record and
 * logs in again itself, so the dialog only reports the outcome.
 */
#include "account/password_dialogs.h"

#include "account/account_record.h"
#include "account/dialog_views.h"
#include "account/login_flow.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "webapi/account_operations.h"

namespace {

// Private messages the workers post back to each dialog's window; each message map routes its one
// to OnAnswered.
constexpr UINT MSG_FIND_ANSWERED = WM_USER + 221;
constexpr UINT MSG_SET_ANSWERED = WM_USER + 222;

// Result codes of the service's answer that get their own handling; any other nonzero result takes
// the generic failure key.
constexpr int32_t kResultOk = 0;
constexpr int32_t kResultWrongPassword = 1;
constexpr int32_t kResultNoAccount = 4;

// The password change worker. Once the service has taken the new password it is the only one
// that works, so the record and the store follow even when the dialog has closed meanwhile.
ResultReply RunPasswordChange(const std::wstring& current, const std::wstring& newPassword) {
    ApiResponse response;
    const bool answered = SetPassword(GetAccountRecord().Account, current, newPassword, response);
    const ResultReply reply = ReadResultReply(answered, response);
    // The record takes the new password first because SilentRelogin logs in with the record's
    // account and password.
    if (reply.outcome == RequestOutcome::Parsed && reply.result == kResultOk) {
        UpdateAccountRecord([&](AccountRecord& record) { record.Password = newPassword; });
        SilentRelogin();  // a failure here leaves the record as that attempt parsed it
    }
    return reply;
}

// Only result 4 (no such account) has its own wording for a recovery; every other refusal shares
// one key.
const wchar_t* FindRefusalKey(int32_t result) {
    return result == kResultNoAccount ? L"IDS_ALERT_ACCOUNT_NOT_FOUND" : L"IDS_ALERT_FIND_PWD_FAIL";
}

const wchar_t* SetRefusalKey(int32_t result) {
    switch (result) {
        case kResultWrongPassword:
            return L"IDS_ALERT_OLD_PASS_ILLEGAL";
        case kResultNoAccount:
            return L"IDS_ALERT_ACCOUNT_ILLEGAL";
        default:
            return L"IDS_ALERT_SETPASSWORD_FAIL";
    }
}

// Ends the dialog with the success box when the service did what was asked; otherwise shows
// why not on the status line and returns false, leaving the dialog to the caller.
bool EndOnSuccess(CSkinDialog& dialog, const ResultReply& reply, const wchar_t* successKey,
                  const wchar_t* (*refusalKey)(int32_t result)) {
    if (reply.outcome == RequestOutcome::Parsed && reply.result == kResultOk) {
        EndWithSuccessBox(dialog, SkinUI::GetString(successKey));
        return true;
    }
    // A connect or parse failure is described by its outcome; only a parsed answer's result picks
    // a refusal key.
    ShowStatusKey(dialog, kPasswordStatusLine,
                  reply.outcome != RequestOutcome::Parsed ? FailureStatusKey(reply.outcome)
                                                          : refusalKey(reply.result));
    return false;
}

}  // namespace

CFindPwdDialog::CFindPwdDialog() : CSkinDialog(L"FindPwdDialog.xml") {}

CFindPwdDialog::~CFindPwdDialog() = default;

const CSkinMsgMap* CFindPwdDialog::GetMessageMap() const {
    // Built once on the first call and shared by every instance; the send button and the Enter key
    // (IDOK) both submit.
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kSendButton, &CFindPwdDialog::OnSubmit);
        m.AddCommandHandle(IDOK, &CFindPwdDialog::OnSubmit);
        m.AddHandle(MSG_FIND_ANSWERED, &CFindPwdDialog::OnAnswered);
        return m;
    }();
    return &map;
}

LRESULT CFindPwdDialog::OnSubmit(WPARAM, LPARAM) {
    // A missing view means the layout does not carry these ids; the user is told and nothing is
    // sent.
    auto* accountEdit = GetChild<CSkinEdit>(kAccountEdit);
    if (accountEdit == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    // A request is already out; a repeated click or Enter is ignored.
    if (attempt_) {
        return 0;
    }
    account_ = accountEdit->GetText();
    if (account_.empty()) {
        ShowStatusKey(*this, kPasswordStatusLine, L"IDS_ALERT_ACCOUNT_NULL");
        return 0;
    }
    SetBusy(true);
    ShowStatusKey(*this, kPasswordStatusLine, L"IDS_INFO_SUBMIT");
    attempt_ = WorkerAttempt<ResultReply>::Start(
        GetHWND(), MSG_FIND_ANSWERED, [account = account_](auto&) {
            ApiResponse response;
            const bool answered = GetPassword(account, response);
            return ReadResultReply(answered, response);
        });
    return 0;
}

LRESULT CFindPwdDialog::OnAnswered(WPARAM, LPARAM) {
    // With no reply to take, the message is ignored.
    const std::optional<ResultReply> reply = TakeAnswer(attempt_);
    if (!reply) {
        return 0;
    }
    if (!EndOnSuccess(*this, *reply, L"IDS_INFO_FIND_PWD_SUCCEED", FindRefusalKey)) {
        // On success the dialog has ended; only a refusal or failure gives the views back for
        // another try.
        SetBusy(false);
    }
    return 0;
}

void CFindPwdDialog::SetBusy(bool busy) {
    SetViewsState(*this, {kAccountEdit, kSendButton},
                  busy ? VIEW_STATE_DISABLED : VIEW_STATE_NORMAL);
}

void RunFindPasswordDialog(CSkinDialog& caller) {
    // Hidden for the length of the modal loop and shown again whatever DoModal returned.
    caller.ShowWindow(SW_HIDE);
    CFindPwdDialog dialog;
    dialog.DoModal(caller.GetHWND());
    caller.ShowWindow(SW_SHOW);
}

const wchar_t* CheckPasswordChange(const std::wstring& current, const std::wstring& typedCurrent,
                                   const std::wstring& newPassword, const std::wstring& again) {
    // An empty typed password is refused even when the stored one matches it. Checks run in order,
    // so a wrong current password is reported before a missing new one.
    if (typedCurrent.empty() || typedCurrent != current) {
        return L"IDS_ALERT_OLD_PASS_ILLEGAL";
    }
    if (newPassword.empty()) {
        return L"IDS_ALERT_PASSWORD_NULL";
    }
    if (newPassword != again) {
        return L"IDS_ALERT_PASSWORD_DIFFER";
    }
    return nullptr;
}

CSetPwdDialog::CSetPwdDialog() : CSkinDialog(L"SetPwdDialog.xml") {}

CSetPwdDialog::~CSetPwdDialog() = default;

const CSkinMsgMap* CSetPwdDialog::GetMessageMap() const {
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kChangeButton, &CSetPwdDialog::OnSubmit);
        m.AddCommandHandle(IDOK, &CSetPwdDialog::OnSubmit);
        m.AddCommandHandle(kFindPasswordButton, &CSetPwdDialog::OnFindPassword);
        m.AddHandle(MSG_SET_ANSWERED, &CSetPwdDialog::OnAnswered);
        return m;
    }();
    return &map;
}

LRESULT CSetPwdDialog::OnSubmit(WPARAM, LPARAM) {
    auto* currentEdit = GetChild<CSkinEdit>(kCurrentEdit);
    auto* newEdit = GetChild<CSkinEdit>(kNewEdit);
    auto* againEdit = GetChild<CSkinEdit>(kAgainEdit);
    if (currentEdit == nullptr || newEdit == nullptr || againEdit == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    if (attempt_) {
        return 0;
    }
    current_ = currentEdit->GetText();
    new_ = newEdit->GetText();
    again_ = againEdit->GetText();
    // The typed current password must match the record's, so a wrong one is caught without sending
    // a request.
    if (const wchar_t* objection =
            CheckPasswordChange(GetAccountRecord().Password, current_, new_, again_)) {
        ShowStatusKey(*this, kPasswordStatusLine, objection);
        return 0;
    }
    SetBusy(true);
    ShowStatusKey(*this, kPasswordStatusLine, L"IDS_INFO_SUBMIT");
    // Only the current and new passwords go to the worker; the repeated one has already served in
    // the check.
    attempt_ = WorkerAttempt<ResultReply>::Start(GetHWND(), MSG_SET_ANSWERED,
                                                 [current = current_, newPassword = new_](auto&) {
                                                     return RunPasswordChange(current, newPassword);
                                                 });
    return 0;
}

LRESULT CSetPwdDialog::OnAnswered(WPARAM, LPARAM) {
    const std::optional<ResultReply> reply = TakeAnswer(attempt_);
    if (!reply) {
        return 0;
    }
    if (!EndOnSuccess(*this, *reply, L"IDS_INFO_SETPWD_SUCCEED", SetRefusalKey)) {
        SetBusy(false);
    }
    return 0;
}

LRESULT CSetPwdDialog::OnFindPassword(WPARAM, LPARAM) {
    RunFindPasswordDialog(*this);
    return 0;
}

void CSetPwdDialog::SetBusy(bool busy) {
    // The find-password button is disabled too, so recovery cannot be opened while a change is
    // out.
    SetViewsState(*this, {kCurrentEdit, kNewEdit, kAgainEdit, kChangeButton, kFindPasswordButton},
                  busy ? VIEW_STATE_DISABLED : VIEW_STATE_NORMAL);
}
