#pragma once
// The two password dialogs. CFindPwdDialog ("FindPwdDialog.xml") asks the service to mail a
// forgotten password to the account's owner. CSetPwdDialog ("SetPwdDialog.xml") changes the
// password of the logged-in account and logs in again silently with the new one. Each
// DoModal returns 1 on success.

#include <memory>
#include <string>

#include "account/account_request.h"
#include "account/account_worker.h"
#include "skin/skin_dialog.h"

// The status line both layouts have.
inline constexpr UINT kPasswordStatusLine = 900000;

class CFindPwdDialog : public CSkinDialog {
public:
    // The views of the layout.
    static constexpr UINT kAccountEdit = 200004;
    static constexpr UINT kSendButton = 200005;

    CFindPwdDialog();
    ~CFindPwdDialog() override;

    const CSkinMsgMap* GetMessageMap() const override;

private:
    LRESULT OnSubmit(WPARAM, LPARAM);
    LRESULT OnAnswered(WPARAM, LPARAM);
    void SetBusy(bool busy);

    std::wstring account_;
    std::shared_ptr<WorkerAttempt<ResultReply>> attempt_;
};

// Hides `caller`, runs the password recovery dialog and shows the caller again.
void RunFindPasswordDialog(CSkinDialog& caller);

// The first local objection to a password change as a status key, null when there is none.
// `current` is the logged-in account's password.
const wchar_t* CheckPasswordChange(const std::wstring& current, const std::wstring& typedCurrent,
                                   const std::wstring& newPassword, const std::wstring& again);

class CSetPwdDialog : public CSkinDialog {
public:
    // The views of the layout.
    static constexpr UINT kCurrentEdit = 200002;
    static constexpr UINT kNewEdit = 200004;
    static constexpr UINT kAgainEdit = 200006;
    static constexpr UINT kChangeButton = 200009;
    static constexpr UINT kFindPasswordButton = 200008;

    CSetPwdDialog();
    ~CSetPwdDialog() override;

    const CSkinMsgMap* GetMessageMap() const override;

private:
    LRESULT OnSubmit(WPARAM, LPARAM);
    LRESULT OnFindPassword(WPARAM, LPARAM);
    LRESULT OnAnswered(WPARAM, LPARAM);
    void SetBusy(bool busy);

    std::wstring current_;
    std::wstring new_;
    std::wstring again_;
    std::shared_ptr<WorkerAttempt<ResultReply>> attempt_;
};
