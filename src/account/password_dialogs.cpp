#include "account/password_dialogs.h"

#include "account/account_record.h"
#include "account/dialog_views.h"
#include "account/login_flow.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "webapi/account_operations.h"

namespace {

constexpr UINT kStatusLine = 900000;

constexpr UINT kFindAccountEdit = 200004;
constexpr UINT kFindSendButton = 200005;

constexpr UINT kCurrentEdit = 200002;
constexpr UINT kNewEdit = 200004;
constexpr UINT kAgainEdit = 200006;
constexpr UINT kChangeButton = 200009;
constexpr UINT kFindPasswordButton = 200008;

constexpr UINT MSG_FIND_ANSWERED = WM_USER + 221;
constexpr UINT MSG_SET_ANSWERED = WM_USER + 222;

constexpr int32_t kResultOk = 0;
constexpr int32_t kResultWrongPassword = 1;
constexpr int32_t kResultNoAccount = 4;

// The password change worker. Once the service has taken the new password it is the only one
// that works, so the record and the store follow even when the dialog has closed meanwhile.
ResultReply RunPasswordChange(const std::wstring& current, const std::wstring& newPassword) {
    ApiResponse response;
    const bool answered = SetPassword(GetAccountRecord().Account, current, newPassword, response);
    const ResultReply reply = ReadResultReply(answered, response);
    if (reply.outcome == RequestOutcome::Parsed && reply.result == kResultOk) {
        UpdateAccountRecord([&](AccountRecord& record) { record.Password = newPassword; });
        SilentRelogin();  // a failure here leaves the record as that attempt parsed it
    }
    return reply;
}

}  // namespace

CFindPwdDialog::CFindPwdDialog() : CSkinDialog(L"FindPwdDialog.xml") {}

CFindPwdDialog::~CFindPwdDialog() = default;

const CSkinMsgMap* CFindPwdDialog::GetMessageMap() const {
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kFindSendButton, &CFindPwdDialog::OnSubmit);
        m.AddCommandHandle(IDOK, &CFindPwdDialog::OnSubmit);
        m.AddHandle(MSG_FIND_ANSWERED, &CFindPwdDialog::OnAnswered);
        return m;
    }();
    return &map;
}

LRESULT CFindPwdDialog::OnSubmit(WPARAM, LPARAM) {
    auto* accountEdit = GetChild<CSkinEdit>(kFindAccountEdit);
    if (accountEdit == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    if (attempt_) {
        return 0;
    }
    account_ = accountEdit->GetText();
    if (account_.empty()) {
        ShowStatusKey(*this, kStatusLine, L"IDS_ALERT_ACCOUNT_NULL");
        return 0;
    }
    SetBusy(true);
    ShowStatusKey(*this, kStatusLine, L"IDS_INFO_SUBMIT");
    attempt_ = WorkerAttempt<ResultReply>::Start(
        GetHWND(), MSG_FIND_ANSWERED, [account = account_](auto&) {
            ApiResponse response;
            const bool answered = GetPassword(account, response);
            return ReadResultReply(answered, response);
        });
    return 0;
}

LRESULT CFindPwdDialog::OnAnswered(WPARAM, LPARAM) {
    const std::optional<ResultReply> reply = attempt_ ? attempt_->Take() : std::nullopt;
    if (!reply) {
        return 0;
    }
    attempt_.reset();
    if (reply->outcome == RequestOutcome::Parsed && reply->result == kResultOk) {
        ShowWindow(SW_HIDE);
        ShowSuccessBox(GetHWND(), SkinUI::GetString(L"IDS_INFO_FIND_PWD_SUCCEED"));
        EndDialog(IDOK);
        return 0;
    }
    const wchar_t* key = reply->outcome != RequestOutcome::Parsed ? FailureStatusKey(reply->outcome)
                         : reply->result == kResultNoAccount      ? L"IDS_ALERT_ACCOUNT_NOT_FOUND"
                                                                  : L"IDS_ALERT_FIND_PWD_FAIL";
    ShowStatusKey(*this, kStatusLine, key);
    SetBusy(false);
    return 0;
}

void CFindPwdDialog::SetBusy(bool busy) {
    SetViewsState(*this, {kFindAccountEdit, kFindSendButton},
                  busy ? VIEW_STATE_DISABLED : VIEW_STATE_NORMAL);
}

void RunFindPasswordDialog(CSkinDialog& caller) {
    caller.ShowWindow(SW_HIDE);
    CFindPwdDialog dialog;
    dialog.DoModal(caller.GetHWND());
    caller.ShowWindow(SW_SHOW);
}

const wchar_t* CheckPasswordChange(const std::wstring& current, const std::wstring& typedCurrent,
                                   const std::wstring& newPassword, const std::wstring& again) {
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
    if (const wchar_t* objection =
            CheckPasswordChange(GetAccountRecord().Password, current_, new_, again_)) {
        ShowStatusKey(*this, kStatusLine, objection);
        return 0;
    }
    SetBusy(true);
    ShowStatusKey(*this, kStatusLine, L"IDS_INFO_SUBMIT");
    attempt_ = WorkerAttempt<ResultReply>::Start(GetHWND(), MSG_SET_ANSWERED,
                                                 [current = current_, newPassword = new_](auto&) {
                                                     return RunPasswordChange(current, newPassword);
                                                 });
    return 0;
}

LRESULT CSetPwdDialog::OnAnswered(WPARAM, LPARAM) {
    const std::optional<ResultReply> reply = attempt_ ? attempt_->Take() : std::nullopt;
    if (!reply) {
        return 0;
    }
    attempt_.reset();
    if (reply->outcome == RequestOutcome::Parsed && reply->result == kResultOk) {
        ShowWindow(SW_HIDE);
        ShowSuccessBox(GetHWND(), SkinUI::GetString(L"IDS_INFO_SETPWD_SUCCEED"));
        EndDialog(IDOK);
        return 0;
    }
    const wchar_t* key = reply->outcome != RequestOutcome::Parsed ? FailureStatusKey(reply->outcome)
                         : reply->result == kResultWrongPassword  ? L"IDS_ALERT_OLD_PASS_ILLEGAL"
                         : reply->result == kResultNoAccount      ? L"IDS_ALERT_ACCOUNT_ILLEGAL"
                                                                  : L"IDS_ALERT_SETPASSWORD_FAIL";
    ShowStatusKey(*this, kStatusLine, key);
    SetBusy(false);
    return 0;
}

LRESULT CSetPwdDialog::OnFindPassword(WPARAM, LPARAM) {
    RunFindPasswordDialog(*this);
    return 0;
}

void CSetPwdDialog::SetBusy(bool busy) {
    SetViewsState(*this, {kCurrentEdit, kNewEdit, kAgainEdit, kChangeButton, kFindPasswordButton},
                  busy ? VIEW_STATE_DISABLED : VIEW_STATE_NORMAL);
}
