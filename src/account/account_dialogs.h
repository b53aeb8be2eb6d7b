#pragma once
// The account windows as the main window opens them. Each runs on the UI thread (a call from a
// worker waits until the UI thread has run it). The saved record, the logged-in test, the
// silent re-login and logging out are in account_record.h and login_flow.h.

#include "skin/skin_types.h"

// Runs the login dialog modally over `owner`. True when a login succeeded: the account record
// then holds it (and the store too, when the user asked to remember the password).
bool ShowLoginDialog(HWND owner);

// Runs the change-password dialog for the logged-in account. True when the password was
// changed; the record and the store then hold the new password and the re-login's answer.
bool ShowSetPasswordDialog(HWND owner);

// The prompt for an account that is not activated yet (status code 3): offers to send the
// activation mail again for the account of the record. On "resend" a worker sends it (its
// answer is not reported) and the prompt returns true; any other answer returns false.
bool PromptResendActivation(HWND owner);
