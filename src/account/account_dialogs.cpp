/*
 * Entry points the main window uses for the account windows. Two of them run a modal dialog and
 * report IDOK as true. The third asks whether to resend the activation mail and hands that request
 * to an account worker.
 */
#include "account/account_dialogs.h"

#include "account/account_record.h"
#include "account/account_worker.h"
#include "account/login_dialog.h"
#include "account/login_flow.h"
#include "account/password_dialogs.h"
#include "app/strings.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"

bool ShowLoginDialog(HWND owner) {
    CLoginDialog dialog;
    return dialog.DoModal(owner) == IDOK;
}

bool ShowSetPasswordDialog(HWND owner) {
    CSetPwdDialog dialog;
    return dialog.DoModal(owner) == IDOK;
}

bool PromptResendActivation(HWND owner) {
    const std::wstring account = GetAccountRecord().Account;
    const int answer = SkinUI::MsgBox(
        FormatText(SkinUI::GetString(L"IDS_INFO_ACTIVE_ACCOUNT").c_str(), account.c_str()), owner,
        SkinUI::GetString(L"IDS_APP_ENTITY"), MB_YESNO, SkinUI::GetString(L"IDS_RESEND_ACTIVE"),
        SkinUI::GetString(L"IDS_IGNORE_PROMPT"));
    if (answer != IDYES) {
        return false;
    }
    // The account is captured by value, so the worker never reads the record again, and the mail
    // request's result is dropped.
    StartAccountWorker([account] { RequestActivationMail(account); });
    return true;
}
