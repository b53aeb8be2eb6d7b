#pragma once
// CLoginDialog on "LoginDialog.xml": account, password and the remember-password box, with the
// ways on to registration and password recovery. DoModal returns 1 when a login succeeded; the
// process-wide account record then holds it. An account that is not activated yet is offered
// a new activation mail or a phone binding.

#include <memory>
#include <string>

#include "account/account_worker.h"
#include "account/login_flow.h"
#include "skin/skin_dialog.h"

// Sent to the login dialog to run the phone binding dialog for the account in the dialog;
// the result is that dialog's (1 = bound and activated).
inline constexpr UINT MSG_BIND_PHONE = 101031;

class CLoginDialog : public CSkinDialog {
public:
    // The views of the layout.
    static constexpr UINT kAccountEdit = 100002;
    static constexpr UINT kPasswordEdit = 100005;
    static constexpr UINT kRememberBox = 100007;
    static constexpr UINT kStatusLine = 100009;
    static constexpr UINT kLoginButton = 100008;
    static constexpr UINT kRegistButton = 100003;
    static constexpr UINT kFindPasswordButton = 100006;

    CLoginDialog();
    ~CLoginDialog() override;

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;
    void HandleEndDialog() override;

private:
    LRESULT OnSubmit(WPARAM, LPARAM);
    LRESULT OnRegist(WPARAM, LPARAM);
    LRESULT OnFindPassword(WPARAM, LPARAM);
    LRESULT OnLoginAnswered(WPARAM, LPARAM);
    LRESULT OnActivationSent(WPARAM, LPARAM);
    LRESULT OnBindPhone(WPARAM, LPARAM);

    void StartLogin();
    void OfferActivation();
    void SetBusy(bool busy);
    void Status(const wchar_t* key);

    std::wstring account_;
    std::wstring password_;
    bool remember_ = true;
    std::shared_ptr<WorkerAttempt<LoginReply>> login_;
    std::shared_ptr<WorkerAttempt<bool>> activation_;
};
