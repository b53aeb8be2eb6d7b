/*
 * Drives the phone-binding dialog through three worker attempts: a location lookup started at init
 * that fills the calling-code edit, a verification-code request, and the bind itself. Each attempt
 * posts its own message back. The handler takes the result once with TakeAnswer, which also clears
 * the member so a new attempt may start. After a code request, a one-second timer counts
 * countdown_ down on the request button's caption. Reset restores the button, stops the timer and
 * re-enables the number edits.
 */
#include "account/bind_phone_dialog.h"

#include "account/dialog_views.h"
#include "app/strings.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"
#include "webapi/account_operations.h"

namespace {

// Once a code request starts, the timer fires each second and Tick shows the seconds left on the
// button.
constexpr UINT kCountdownTimer = 1;
constexpr UINT kCountdownPeriodMs = 1000;
constexpr int32_t kCountdownSeconds = 120;
// A number shorter than six characters is refused before a code is requested; OnBind only checks
// that the number is not empty.
constexpr size_t kShortestPhone = 6;

// Messages that the worker attempts post back to this window.
constexpr UINT MSG_LOCATED = WM_USER + 231;
constexpr UINT MSG_CODE_REQUESTED = WM_USER + 232;
constexpr UINT MSG_BOUND = WM_USER + 233;

// Result codes of the service's answers, as the refusal tables below map them.
constexpr int32_t kResultOk = 0;
constexpr int32_t kResultAuthFailed = 1;
constexpr int32_t kResultNoAccount = 4;
constexpr int32_t kResultLimited = 20;
constexpr int32_t kResultCodeInvalid = 21;
constexpr int32_t kResultPhoneBound = 22;
constexpr int32_t kResultPhoneInvalid = 23;

// The calling code of the country the service places the client in; empty when unknown.
std::wstring GuessCallingCode() {
    ApiResponse response;
    LocationAnswer answer;
    const bool answered = GetLocation(response);
    const RequestOutcome outcome = ReadAccountAnswer(answered, response, [&](std::string plain) {
        return ParseLocationAnswer(std::move(plain), answer);
    });
    // Any failure, whether in transport, parsing or a non-zero result, gives an empty code, which
    // OnLocated ignores.
    return outcome == RequestOutcome::Parsed && answer.result == kResultOk ? answer.telcode
                                                                           : std::wstring();
}

// Status text for a refused code request; unknown results fall back to the general failure text.
const wchar_t* CodeRequestRefusalKey(int32_t result) {
    switch (result) {
        case kResultAuthFailed:
            return L"IDS_ALERT_AUTH_FAILED";
        case kResultNoAccount:
            return L"IDS_ALERT_ACCOUNT_NOT_FOUND";
        case kResultLimited:
            return L"IDS_REQUEST_LIMITED";
        case kResultPhoneBound:
            return L"IDS_PHONE_EXISTS_BIND";
        case kResultPhoneInvalid:
            return L"IDS_ALERT_PHONE_INVALID";
        default:
            return L"IDS_REQUEST_FAILED";
    }
}

// Status text for a refused bind; here an auth failure and the request limit have no text of their
// own and fall to the default.
const wchar_t* BindRefusalKey(int32_t result) {
    switch (result) {
        case kResultNoAccount:
            return L"IDS_ALERT_ACCOUNT_NOT_FOUND";
        case kResultCodeInvalid:
            return L"IDS_VERIFY_CODE_INVALID";
        case kResultPhoneInvalid:
            return L"IDS_ALERT_PHONE_INVALID";
        default:  // 17 (the service's own failure) among them
            return L"IDS_REQUEST_FAILED";
    }
}

}  // namespace

// Plain concatenation: calling code 44 and number 7700900 give 447700900, and any plus sign or
// spaces the user typed stay in.
std::wstring PhoneNumberOf(const std::wstring& callingCode, const std::wstring& number) {
    return callingCode + number;
}

CBindPhoneDlg::CBindPhoneDlg(std::wstring account)
    : CSkinDialog(L"BindPhone.xml"), account_(std::move(account)) {}

CBindPhoneDlg::~CBindPhoneDlg() = default;

// Built once on the first call and shared by every instance; the bind button and Return (IDOK)
// both submit.
const CSkinMsgMap* CBindPhoneDlg::GetMessageMap() const {
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kBindButton, &CBindPhoneDlg::OnBind);
        m.AddCommandHandle(IDOK, &CBindPhoneDlg::OnBind);
        m.AddCommandHandle(kRequestButton, &CBindPhoneDlg::OnRequestCode);
        m.AddHandle(WM_TIMER, &CBindPhoneDlg::OnTimer);
        m.AddHandle(MSG_LOCATED, &CBindPhoneDlg::OnLocated);
        m.AddHandle(MSG_CODE_REQUESTED, &CBindPhoneDlg::OnCodeRequested);
        m.AddHandle(MSG_BOUND, &CBindPhoneDlg::OnBound);
        return m;
    }();
    return &map;
}

bool CBindPhoneDlg::OnInitDialog() {
    // The guess arrives when it arrives; a dialog that has closed by then never hears of it.
    location_ = WorkerAttempt<std::wstring>::Start(GetHWND(), MSG_LOCATED,
                                                   [](auto&) { return GuessCallingCode(); });
    return true;
}

// TakeAnswer clears location_, and an empty or missing code leaves whatever the user has typed.
LRESULT CBindPhoneDlg::OnLocated(WPARAM, LPARAM) {
    const std::optional<std::wstring> callingCode = TakeAnswer(location_);
    if (callingCode && !callingCode->empty()) {
        if (CSkinView* edit = GetChildById(kCallingCodeEdit)) {
            edit->SetText(*callingCode);
            Invalidate();
        }
    }
    return 0;
}

LRESULT CBindPhoneDlg::OnRequestCode(WPARAM, LPARAM) {
    if (request_) {
        return 0;  // a request is on its way already
    }
    // countdown_ is reset before the checks, so a refused input still leaves a full count for the
    // next request.
    countdown_ = kCountdownSeconds;
    auto* callingCodeEdit = GetChild<CSkinEdit>(kCallingCodeEdit);
    auto* phoneEdit = GetChild<CSkinEdit>(kPhoneEdit);
    if (callingCodeEdit == nullptr || phoneEdit == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    callingCode_ = callingCodeEdit->GetText();
    phone_ = phoneEdit->GetText();
    if (callingCode_.empty()) {
        Status(L"IDS_COUNTRY_NOT_SELECTED");
        return 0;
    }
    if (phone_.size() < kShortestPhone) {
        Status(L"IDS_ALERT_PHONE_INVALID");
        return 0;
    }
    // The number edits and the request button stay disabled until Reset runs, which happens when
    // the request fails or the countdown ends.
    SetNumberEditsState(VIEW_STATE_DISABLED);
    if (CSkinView* button = GetChildById(kRequestButton)) {
        if (CSkinView* caption = button->GetChildById(kRequestCaption)) {
            caption->SetColorKey(L"ID_COLOR_BLACK");
        }
        button->SetViewState(VIEW_STATE_DISABLED);
        button->Invalidate();
    }
    Status(L"IDS_INFO_GET_VCODE");
    // The timer starts before the worker, so the count runs while the request is still pending.
    SetTimer(kCountdownTimer, kCountdownPeriodMs);
    request_ = WorkerAttempt<ResultReply>::Start(
        GetHWND(), MSG_CODE_REQUESTED, [phone = PhoneNumberOf(callingCode_, phone_)](auto&) {
            ApiResponse response;
            const bool answered = GetAuthCode(phone, response);
            return ReadResultReply(answered, response);
        });
    return 0;
}

LRESULT CBindPhoneDlg::OnCodeRequested(WPARAM, LPARAM) {
    const std::optional<ResultReply> reply = TakeAnswer(request_);
    if (!reply) {
        return 0;
    }
    // A transport or parse failure and a refusal both end the countdown at once; only a success
    // leaves it running, so the user waits before asking again.
    if (reply->outcome != RequestOutcome::Parsed) {
        Status(FailureStatusKey(reply->outcome));
        Reset();
    } else if (reply->result == kResultOk) {
        Status(L"IDS_REQ_CODE_SUCCEED");  // the countdown goes on
    } else {
        Status(CodeRequestRefusalKey(reply->result));
        Reset();
    }
    return 0;
}

LRESULT CBindPhoneDlg::OnBind(WPARAM, LPARAM) {
    auto* callingCodeEdit = GetChild<CSkinEdit>(kCallingCodeEdit);
    auto* phoneEdit = GetChild<CSkinEdit>(kPhoneEdit);
    auto* codeEdit = GetChild<CSkinEdit>(kCodeEdit);
    if (callingCodeEdit == nullptr || phoneEdit == nullptr || codeEdit == nullptr) {
        ShowMissingViewsBox(GetHWND());
        return 0;
    }
    // The view check runs first, so a missing view shows its box even while a bind is pending.
    if (bind_) {
        return 0;
    }
    callingCode_ = callingCodeEdit->GetText();
    phone_ = phoneEdit->GetText();
    code_ = codeEdit->GetText();
    if (callingCode_.empty()) {
        Status(L"IDS_COUNTRY_NOT_SELECTED");
        return 0;
    }
    if (phone_.empty()) {
        Status(L"IDS_ALERT_PHONE_INVALID");
        return 0;
    }
    if (code_.empty()) {
        Status(L"IDS_VERIFY_CODE_INVALID");
        return 0;
    }
    // Only the number edits are disabled; the code edit and the bind button stay as they are, and
    // bind_ keeps a second submit out.
    SetNumberEditsState(VIEW_STATE_DISABLED);
    Status(L"IDS_INFO_SUBMIT");
    bind_ = WorkerAttempt<ResultReply>::Start(
        GetHWND(), MSG_BOUND,
        [account = account_, code = code_, phone = PhoneNumberOf(callingCode_, phone_)](auto&) {
            ApiResponse response;
            BindPhoneAnswer answer;
            const bool answered = BindPhone(account, code, phone, response);
            ResultReply reply;
            reply.outcome = ReadAccountAnswer(answered, response, [&answer](std::string plain) {
                return ParseBindPhoneAnswer(std::move(plain), answer);
            });
            reply.result = answer.result;
            return reply;
        });
    return 0;
}

LRESULT CBindPhoneDlg::OnBound(WPARAM, LPARAM) {
    const std::optional<ResultReply> reply = TakeAnswer(bind_);
    if (!reply) {
        return 0;
    }
    // A transport failure re-enables the number edits but leaves the request button and its
    // countdown alone; a refusal resets both.
    if (reply->outcome != RequestOutcome::Parsed) {
        Status(FailureStatusKey(reply->outcome));
        SetNumberEditsState(VIEW_STATE_NORMAL);
    } else if (reply->result == kResultOk) {
        // DoModal then returns IDOK, which the login dialog reads as the account having been
        // activated.
        EndDialog(IDOK);
    } else {
        Status(BindRefusalKey(reply->result));
        Reset();
    }
    return 0;
}

LRESULT CBindPhoneDlg::OnTimer(WPARAM timerId, LPARAM) {
    if (timerId == kCountdownTimer) {
        Tick();
    }
    return 0;
}

// Shows the current value and then decrements it, so the caption reads 120, 119 and so on down to
// 1. The tick after the one that showed 1 finds zero and resets.
void CBindPhoneDlg::Tick() {
    if (countdown_ <= 0) {
        Reset();
        return;
    }
    if (CSkinView* button = GetChildById(kRequestButton)) {
        if (CSkinView* caption = button->GetChildById(kRequestCaption)) {
            caption->SetText(
                FormatText(SkinUI::GetString(L"IDS_WAIT_SECONDS").c_str(), countdown_));
        }
        button->Invalidate();
    }
    --countdown_;
}

// Undoes everything OnRequestCode set up: the caption's text and colour, the button's state, the
// timer and the number edits.
void CBindPhoneDlg::Reset() {
    if (CSkinView* button = GetChildById(kRequestButton)) {
        if (CSkinView* caption = button->GetChildById(kRequestCaption)) {
            caption->SetText(SkinUI::GetString(L"IDS_GET_VCODE"));
            caption->SetColorKey(L"ID_COLOR_WHITE");
        }
        button->SetViewState(VIEW_STATE_NORMAL);
        button->Invalidate();
    }
    KillTimer(kCountdownTimer);
    SetNumberEditsState(VIEW_STATE_NORMAL);
}

void CBindPhoneDlg::SetNumberEditsState(int state) {
    SetViewsState(*this, {kCallingCodeEdit, kPhoneEdit}, state);
}

// Every status goes through the string table by key.
void CBindPhoneDlg::Status(const wchar_t* key) {
    ShowStatusKey(*this, kStatusLine, key);
}
