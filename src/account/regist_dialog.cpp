/*
 * Registers a new account. OnSubmit trims the account, runs CheckRegistration and hands UserRegist
 * to a worker that posts its reply back; OnAnswered ends the dialog with a success box for a
 * registered or activation-pending account, and otherwise shows why on the status line and
 * re-enables the views. account_ and password_ keep what was submitted so the caller can read them
 * after DoModal.
 */
#include "account/regist_dialog.h"

#include "account/dialog_views.h"
#include "account/password_dialogs.h"
#include "app/strings.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "webapi/account_operations.h"

namespace {

// Posted by the registration worker to this dialog's window; distinct from the password dialogs'
// messages.
constexpr UINT MSG_REGIST_ANSWERED = WM_USER + 211;

// Passwords shorter than this, e.g. four characters, are refused locally before any request.
constexpr size_t kShortestPassword = 5;

constexpr int32_t kResultRegistered = 0;
constexpr int32_t kResultAccountExists = 2;
constexpr int32_t kResultAccountIllegal = 5;
constexpr int32_t kResultPasswordFormat = 12;
// Registered, but the account waits for its activation mail; this still ends the dialog as a
// success.
constexpr int32_t kResultActivationPending = 13;

// Maps a refusing result to its status key; results without their own wording, e.g. 3, share the
// generic failure key.
const wchar_t* RefusalKey(int32_t result) {
    switch (result) {
        case kResultAccountExists:
            return L"IDS_ALERT_ACCOUNT_EXISTS";
        case kResultAccountIllegal:
            return L"IDS_ALERT_ACCOUNT_ILLEGAL";
        case kResultPasswordFormat:
            return L"IDS_PASS_FORMAT_ILLEGAL";
        default:
            return L"IDS_ALERT_REGIST_ACCT_FAIL";
    }
}

}  // namespace

const wchar_t* CheckRegistration(const std::wstring& account, const std::wstring& password,
                                 const std::wstring& again) {
    // A space anywhere, not only an empty account, gets the empty-account key; the caller has
    // already trimmed the ends.
    if (account.empty() || account.find(L' ') != std::wstring::npos) {
        return L"IDS_ALERT_ACCOUNT_NULL";
    }
    if (!LooksLikeMail(account)) {
        return L"IDS_ALERT_ACCOUNT_ILLEGAL";
    }
    // Too short and containing a space share one key; e.g. "ab c" fails on both counts.
    if (password.size() < kShortestPassword || password.find(L' ') != std::wstring::npos) {
        return L"IDS_ALERT_PASSWORD_NULL";
    }
    if (password != again) {
        return L"IDS_ALERT_PASSWORD_DIFFER";
    }
    return nullptr;
}

CRegistDialog::CRegistDialog() : CSkinDialog(L"RegistDialog.xml") {}

CRegistDialog::~CRegistDialog() = default;

const CSkinMsgMap* CRegistDialog::GetMessageMap() const {
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kRegistButton, &CRegistDialog::OnSubmit);
        m.AddCommandHandle(IDOK, &CRegistDialog::OnSubmit);
        m.AddCommandHandle(kFindPasswordButton, &CRegistDialog::OnFindPassword);
        m.AddHandle(MSG_REGIST_ANSWERED, &CRegistDialog::OnAnswered);
        return m;
    }();
    return &map;
}

LRESULT CRegistDialog::OnSubmit(WPARAM, LPARAM) {
    auto* accountEdit = GetChild<CSkinEdit>(kAccountEdit);
    auto* passwordEdit = GetChild<CSkinEdit>(kPasswordEdit);
    auto* againEdit = GetChild<CSkinEdit>(kAgainEdit);
    if (accountEdit == nullptr || passwordEdit == nullptr || againEdit == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    if (attempt_) {
        return 0;
    }
    // Trimmed before the check and before it is kept, so the account sent and later read through
    // SubmittedAccount is the trimmed one.
    account_ = TrimSpaces(accountEdit->GetText());
    password_ = passwordEdit->GetText();
    again_ = againEdit->GetText();
    if (const wchar_t* objection = CheckRegistration(account_, password_, again_)) {
        Status(objection);
        return 0;
    }
    SetBusy(true);
    Status(L"IDS_INFO_SUBMIT");
    attempt_ = WorkerAttempt<ResultReply>::Start(
        GetHWND(), MSG_REGIST_ANSWERED, [account = account_, password = password_](auto&) {
            ApiResponse response;
            const bool answered = UserRegist(account, password, response);
            return ReadResultReply(answered, response);
        });
    return 0;
}

LRESULT CRegistDialog::OnAnswered(WPARAM, LPARAM) {
    const std::optional<ResultReply> reply = TakeAnswer(attempt_);
    if (!reply) {
        return 0;
    }
    // A connect or parse failure keeps the form as typed for another submit.
    if (reply->outcome != RequestOutcome::Parsed) {
        Status(FailureStatusKey(reply->outcome));
        SetBusy(false);
        return 0;
    }
    if (reply->result == kResultRegistered || reply->result == kResultActivationPending) {
        const wchar_t* key = reply->result == kResultRegistered ? L"IDS_INFO_REGIST_SUCCEED"
                                                                : L"IDS_INFO_REGIST_VERIFY";
        // The key's text takes the submitted account as its argument.
        EndWithSuccessBox(*this, FormatText(SkinUI::GetString(key).c_str(), account_.c_str()));
        return 0;
    }
    Status(RefusalKey(reply->result));
    SetBusy(false);
    return 0;
}

LRESULT CRegistDialog::OnFindPassword(WPARAM, LPARAM) {
    RunFindPasswordDialog(*this);
    return 0;
}

void CRegistDialog::SetBusy(bool busy) {
    SetViewsState(*this,
                  {kAccountEdit, kPasswordEdit, kAgainEdit, kRegistButton, kFindPasswordButton},
                  busy ? VIEW_STATE_DISABLED : VIEW_STATE_NORMAL);
}

void CRegistDialog::Status(const wchar_t* key) {
    ShowStatusKey(*this, kStatusLine, key);
}
