/*
 * Runs the login dialog. OnSubmit checks the typed account and password and starts one login
 * attempt on a worker. The worker applies a parsed answer to the account record through Commit and
 * saves a success. OnLoginAnswered then ends the dialog, shows a failure, or offers activation for
 * an account that is not activated yet. Activation goes either by mail, as a second attempt, or by
 * binding a phone in a nested dialog. While login_ or activation_ is set no new attempt starts,
 * and closing the dialog abandons the login so a late answer changes nothing.
 */
#include "account/login_dialog.h"

#include "account/bind_phone_dialog.h"
#include "account/dialog_views.h"
#include "account/password_dialogs.h"
#include "account/regist_dialog.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "platform/clock.h"
#include "skin/skin_controls.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"

namespace {

constexpr UINT MSG_LOGIN_ANSWERED = WM_USER + 201;
constexpr UINT MSG_ACTIVATION_SENT = WM_USER + 202;

constexpr int32_t kResultOk = 0;
constexpr int32_t kResultNotActivated = 3;

// The login worker: one UserLogin, applied to the account record unless the dialog has closed
// meanwhile; a successful one is also saved.
LoginReply RunLogin(WorkerAttempt<LoginReply>& attempt, const std::wstring& account,
                    const std::wstring& password, bool remember) {
    // Failures to reach or read the service return before Commit, so the record stays untouched.
    LoginReply reply = RequestLogin(account, password);
    if (reply.outcome != RequestOutcome::Parsed) {
        return reply;
    }
    const bool succeeded = reply.answer.result == kResultOk;
    AccountRecord saved;
    // Commit runs the update only if the dialog has not abandoned the attempt. Its return,
    // succeeded, is what Abandon later reports, so a close after a success still ends with IDOK.
    const bool applied = attempt.Commit([&] {
        // ApplyLoginAnswer runs for refusals too, so a not-activated answer still lands in the
        // record; only a success also stores the typed credentials and the login time.
        UpdateAccountRecord([&](AccountRecord& record) {
            ApplyLoginAnswer(record, reply.answer);
            if (succeeded) {
                record.Account = account;
                record.Password = password;
                record.LoginTime = platform::NowSeconds();
            }
            saved = record;
        });
        return succeeded;
    });
    // The store is written outside the record's lock, from the copy taken under it.
    if (applied && succeeded) {
        WriteLoginKeys(saved, remember);
    }
    return reply;
}

std::wstring NotActivatedText(const std::wstring& account) {
    return FormatText(SkinUI::GetString(L"IDS_INFO_ACTIVE_ACCOUNT").c_str(), account.c_str());
}

}  // namespace

CLoginDialog::CLoginDialog() : CSkinDialog(L"LoginDialog.xml") {}

// A dialog destroyed without HandleEndDialog still abandons its login, so the worker cannot apply
// it afterwards.
CLoginDialog::~CLoginDialog() {
    if (login_) {
        login_->Abandon();
    }
}

const CSkinMsgMap* CLoginDialog::GetMessageMap() const {
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kLoginButton, &CLoginDialog::OnSubmit);
        m.AddCommandHandle(IDOK, &CLoginDialog::OnSubmit);
        m.AddCommandHandle(kRegistButton, &CLoginDialog::OnRegist);
        m.AddCommandHandle(kFindPasswordButton, &CLoginDialog::OnFindPassword);
        m.AddHandle(MSG_LOGIN_ANSWERED, &CLoginDialog::OnLoginAnswered);
        m.AddHandle(MSG_ACTIVATION_SENT, &CLoginDialog::OnActivationSent);
        m.AddHandle(MSG_BIND_PHONE, &CLoginDialog::OnBindPhone);
        return m;
    }();
    return &map;
}

bool CLoginDialog::OnInitDialog() {
    // The stored flag wins; the member's initial value serves only as the default when nothing is
    // stored.
    remember_ = SettingsStore::ReadBool(L"RemembePwd", remember_);
    if (remember_) {
        const AccountRecord record = GetAccountRecord();
        if (CSkinView* edit = GetChildById(kAccountEdit)) {
            edit->SetText(record.Account);
        }
        if (CSkinView* edit = GetChildById(kPasswordEdit)) {
            edit->SetText(record.Password);
        }
    }
    if (auto* box = GetChild<CSkinCheckBox>(kRememberBox)) {
        box->SetCheck(remember_);
    }
    Invalidate();
    return true;
}

void CLoginDialog::HandleEndDialog() {
    // A login that the worker has already applied stands; a later answer goes nowhere.
    const bool loggedIn = login_ && login_->Abandon();
    login_.reset();
    activation_.reset();
    EndDialog(loggedIn ? IDOK : IDCANCEL);
}

LRESULT CLoginDialog::OnSubmit(WPARAM, LPARAM) {
    auto* accountEdit = GetChild<CSkinEdit>(kAccountEdit);
    auto* passwordEdit = GetChild<CSkinEdit>(kPasswordEdit);
    auto* rememberBox = GetChild<CSkinCheckBox>(kRememberBox);
    if (accountEdit == nullptr || passwordEdit == nullptr || rememberBox == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    if (login_ || activation_) {
        return 0;  // one attempt at a time, however often Return or the button is pressed
    }
    account_ = accountEdit->GetText();
    password_ = passwordEdit->GetText();
    remember_ = rememberBox->GetCheck();
    if (account_.empty()) {
        Status(L"IDS_ALERT_ACCOUNT_NULL");
        return 0;
    }
    if (password_.empty()) {
        Status(L"IDS_ALERT_PASSWORD_NULL");
        return 0;
    }
    StartLogin();
    return 0;
}

void CLoginDialog::StartLogin() {
    SetBusy(true);
    Status(L"IDS_INFO_SUBMIT");
    // The values are captured by copy, and the attempt is passed to RunLogin so it can commit
    // against this dialog's abandonment.
    login_ = WorkerAttempt<LoginReply>::Start(
        GetHWND(), MSG_LOGIN_ANSWERED,
        [account = account_, password = password_, remember = remember_](auto& attempt) {
            return RunLogin(attempt, account, password, remember);
        });
}

LRESULT CLoginDialog::OnLoginAnswered(WPARAM, LPARAM) {
    const std::optional<LoginReply> reply = TakeAnswer(login_);
    if (!reply) {
        return 0;
    }
    if (reply->outcome != RequestOutcome::Parsed) {
        Status(FailureStatusKey(reply->outcome));
        SetBusy(false);
    } else if (reply->answer.result == kResultOk) {
        EndDialog(IDOK);  // busy until the window has gone
    } else if (reply->answer.result == kResultNotActivated) {
        // The dialog stays busy while the activation choice runs; OfferActivation clears it on
        // every path except a pending mail request.
        OfferActivation();
    } else {
        Status(L"IDS_ALERT_LOGIN_FAILED");
        SetBusy(false);
    }
    return 0;
}

void CLoginDialog::OfferActivation() {
    // Hidden so the message box stands alone; it is shown again on every path below.
    ShowWindow(SW_HIDE);
    const std::wstring text = NotActivatedText(account_);
    const int answer = SkinUI::MsgBox(
        text + L"\r\n" + SkinUI::GetString(L"IDS_INFO_ACTIVE_EXTENDS"), GetHWND(),
        SkinUI::GetString(L"IDS_APP_ENTITY"), MB_YESNO, SkinUI::GetString(L"IDS_RESEND_ACTIVE"),
        SkinUI::GetString(L"IDS_BIND_MOBILE"));
    if (answer == IDYES) {
        ShowWindow(SW_SHOW);
        Status(L"IDS_INFO_ACTIVE_SENDING");
        activation_ = WorkerAttempt<bool>::Start(
            GetHWND(), MSG_ACTIVATION_SENT,
            [account = account_](auto&) { return RequestActivationMail(account); });
        return;  // busy until the mail request has been answered
    }
    if (answer == IDNO) {
        // SendMessage runs OnBindPhone synchronously, so the nested dialog's DoModal result comes
        // back as the message's result.
        const LRESULT bound = SendMessageW(GetHWND(), MSG_BIND_PHONE, 0, 0);
        Status(bound == IDOK ? L"IDS_ACCOUNT_ACTIVED" : L"IDS_BIND_PHONE_FAILED");
    } else {
        // Any other answer shows the not-activated text itself as the status.
        ShowStatus(*this, kStatusLine, text);
    }
    ShowWindow(SW_SHOW);
    SetBusy(false);
}

LRESULT CLoginDialog::OnActivationSent(WPARAM, LPARAM) {
    const std::optional<bool> sent = TakeAnswer(activation_);
    if (!sent) {
        return 0;
    }
    // The mail worker's bool is true when RequestActivationMail reported success. It is false also
    // when no thread started, since the default bool is then delivered.
    Status(*sent ? L"IDS_INFO_ACTIVE_SENT_SUCCEED" : L"IDS_INFO_ACTIVE_SEND_FAILED");
    SetBusy(false);
    return 0;
}

LRESULT CLoginDialog::OnBindPhone(WPARAM, LPARAM) {
    CBindPhoneDlg dialog(account_);
    return dialog.DoModal(GetHWND());
}

LRESULT CLoginDialog::OnRegist(WPARAM, LPARAM) {
    ShowWindow(SW_HIDE);
    CRegistDialog dialog;
    // Its return is ignored; whatever the registration dialog reports as submitted replaces both
    // edits, however it closed.
    dialog.DoModal(GetHWND());
    if (CSkinView* edit = GetChildById(kAccountEdit)) {
        edit->SetText(dialog.SubmittedAccount());
    }
    if (CSkinView* edit = GetChildById(kPasswordEdit)) {
        edit->SetText(dialog.SubmittedPassword());
    }
    Invalidate();
    ShowWindow(SW_SHOW);
    return 0;
}

LRESULT CLoginDialog::OnFindPassword(WPARAM, LPARAM) {
    RunFindPasswordDialog(*this);
    return 0;
}

// Disables every input and button from which the user could start another action, or restores them
// all.
void CLoginDialog::SetBusy(bool busy) {
    SetViewsState(*this,
                  {kAccountEdit, kPasswordEdit, kRememberBox, kLoginButton, kRegistButton,
                   kFindPasswordButton},
                  busy ? VIEW_STATE_DISABLED : VIEW_STATE_NORMAL);
}

void CLoginDialog::Status(const wchar_t* key) {
    ShowStatusKey(*this, kStatusLine, key);
}
