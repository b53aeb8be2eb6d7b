#pragma once
// CBindPhoneDlg on "BindPhone.xml": binds a mobile phone to an account that is not activated
// yet, which activates it. The calling code is guessed from the client's location; a
// verification code is requested (then the button counts down 120 seconds) and typed in.
// DoModal returns 1 when the phone was bound.

#include <memory>
#include <string>

#include "account/account_request.h"
#include "account/account_worker.h"
#include "skin/skin_dialog.h"

// The number the service knows a phone by: the calling code as it stands, then the number,
// with nothing between them.
std::wstring PhoneNumberOf(const std::wstring& callingCode, const std::wstring& number);

class CBindPhoneDlg : public CSkinDialog {
public:
    // The views of the layout.
    static constexpr UINT kCallingCodeEdit = 100002;
    static constexpr UINT kPhoneEdit = 100003;
    static constexpr UINT kCodeEdit = 100005;
    static constexpr UINT kRequestButton = 100006;
    static constexpr UINT kRequestCaption = 100001;  // child of the request button
    static constexpr UINT kStatusLine = 100009;
    static constexpr UINT kBindButton = 100008;

    explicit CBindPhoneDlg(std::wstring account);
    ~CBindPhoneDlg() override;

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;

private:
    LRESULT OnRequestCode(WPARAM, LPARAM);
    LRESULT OnBind(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM timerId, LPARAM);
    LRESULT OnLocated(WPARAM, LPARAM);
    LRESULT OnCodeRequested(WPARAM, LPARAM);
    LRESULT OnBound(WPARAM, LPARAM);

    void Tick();
    void Reset();
    void SetNumberEditsState(int state);
    void Status(const wchar_t* key);

    std::wstring account_;
    int32_t countdown_ = 120;
    std::wstring callingCode_;
    std::wstring phone_;
    std::wstring code_;
    std::shared_ptr<WorkerAttempt<std::wstring>> location_;
    std::shared_ptr<WorkerAttempt<ResultReply>> request_;
    std::shared_ptr<WorkerAttempt<ResultReply>> bind_;
};
