#pragma once
// CRegistDialog on "RegistDialog.xml": a new account (a mail address) and its password, checked
// here before UserRegist is sent. DoModal returns 1 when the service registered the account,
// whether it is active at once or waits for its activation mail.

#include <memory>
#include <string>

#include "account/account_request.h"
#include "account/account_worker.h"
#include "skin/skin_dialog.h"

// The first local objection to a registration as a status key, null when there is none. The
// account is taken as already trimmed.
const wchar_t* CheckRegistration(const std::wstring& account, const std::wstring& password,
                                 const std::wstring& again);

class CRegistDialog : public CSkinDialog {
public:
    // The views of the layout.
    static constexpr UINT kAccountEdit = 200002;
    static constexpr UINT kPasswordEdit = 200004;
    static constexpr UINT kAgainEdit = 200006;
    static constexpr UINT kRegistButton = 200009;
    static constexpr UINT kFindPasswordButton = 200008;
    static constexpr UINT kStatusLine = 900000;

    CRegistDialog();
    ~CRegistDialog() override;

    const CSkinMsgMap* GetMessageMap() const override;

    // What was last submitted (empty when nothing was), for the login dialog to take over.
    const std::wstring& SubmittedAccount() const { return account_; }
    const std::wstring& SubmittedPassword() const { return password_; }

private:
    LRESULT OnSubmit(WPARAM, LPARAM);
    LRESULT OnFindPassword(WPARAM, LPARAM);
    LRESULT OnAnswered(WPARAM, LPARAM);
    void SetBusy(bool busy);
    void Status(const wchar_t* key);

    std::wstring account_;
    std::wstring password_;
    std::wstring again_;
    std::shared_ptr<WorkerAttempt<ResultReply>> attempt_;
};
