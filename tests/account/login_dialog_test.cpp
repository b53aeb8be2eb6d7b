// The login dialog against the simulator: what it stores in each outcome, what it shows for
// each failure, the not-activated path, and the faults (double clicks, closing while the worker
// runs, non-ASCII credentials, a store that cannot be written).

#include "account/login_dialog.h"

#include <filesystem>

#include "account_fixture.h"
#include "app/settings_store.h"
#include "platform/clock.h"
#include "skin/skin_controls.h"

namespace account_test {
namespace {

// The ten keys a remembered login writes to the store, in the order StoredKeys must report them,
// because the success test compares whole vectors. That test appends RemembePwd and LoginTime, the
// only two keys also written when the password is not remembered.
const std::vector<std::string> kAccountKeys = {
    "Account",     "Password",    "Session",     "Version",       "VpnAccount",
    "VpnPassword", "LoginResult", "LastLoginIP", "LastLoginTime", "ManagedWeb"};

class LoginDialogTest : public AccountTest {
protected:
    // Outcome of one Login call: code is what DoModal returned, and status is the status line read
    // once the button was no longer busy. Status stays empty when the dialog ended itself with
    // IDOK before that step ran.
    struct Run {
        INT_PTR code = 0;
        std::wstring status;
    };

    // Types the credentials, leaves or clears the remember box and presses the button. The
    // dialog ends itself on success; otherwise the script ends it once it is no longer busy.
    // `between` adds steps after the press.
    Run Login(const std::wstring& account, const std::wstring& password, bool remember = true,
              const std::function<void(CLoginDialog&, UiScript&)>& between = {}) {
        CLoginDialog dialog;
        // The callback given to UiScript ends the dialog with kAborted, so a run cut short there
        // returns that code instead of IDOK or IDCANCEL.
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script.Do([&] {
            EXPECT_TRUE(SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CLoginDialog::kAccountEdit,
                                                      account));
            EXPECT_TRUE(SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CLoginDialog::kPasswordEdit,
                                                      password));
            // One click clears the remember box, so the helper relies on the box opening checked.
            if (!remember) {
                EXPECT_TRUE(
                    SkinUI::Testing::ClickView(dialog.GetHWND(), CLoginDialog::kRememberBox));
            }
            EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), CLoginDialog::kLoginButton));
        });
        // The caller's steps are added after the typing and pressing step and before the final
        // wait, so they run after the press.
        if (between) {
            between(dialog, script);
        }
        Run run;
        // Waits until the login button is back in VIEW_STATE_NORMAL, which marks the end of the
        // request, then records the status and ends with IDCANCEL; a dialog that already ended
        // itself with IDOK keeps that code.
        script.When(
            [&] { return ViewState(dialog, CLoginDialog::kLoginButton) == VIEW_STATE_NORMAL; },
            [&] {
                run.status = ViewText(dialog, CLoginDialog::kStatusLine);
                dialog.EndDialog(IDCANCEL);
            });
        script.Start();
        // The script's steps run inside this modal loop, so everything above happens before
        // DoModal returns.
        run.code = dialog.DoModal();
        return run;
    }
};

TEST_F(LoginDialogTest, SuccessStoresTheAccountKeysOnlyWhenThePasswordIsRemembered) {
    struct Case {
        bool remember;
        std::vector<std::string> keys;
    };
    std::vector<std::string> remembered = kAccountKeys;
    remembered.insert(remembered.end(), {"RemembePwd", "LoginTime"});
    // Without remembering, exactly RemembePwd and LoginTime are stored and no account key is.
    const Case cases[] = {{true, remembered}, {false, {"RemembePwd", "LoginTime"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remember);
        // Each case gets a new empty folder for both process paths and an empty in-memory record,
        // so neither the store nor memory carries anything over from the previous case.
        test_support::TempFolder fresh("client");
        SetProcessPaths(fresh.WideFolder(), fresh.WideFolder());
        SetAccountRecord(AccountRecord{});
        // Taken before the login so the stored LoginTime can be bounded from below.
        const int64_t before = platform::NowSeconds();

        const Run run = Login(L"alice@example.com", L"secret1", c.remember);
        EXPECT_EQ(run.code, IDOK) << WideToUtf8(run.status);

        EXPECT_EQ(StoredKeys(DatabaseFile()), c.keys);
        const AccountRecord record = GetAccountRecord();
        EXPECT_EQ(record.Account, L"alice@example.com");
        EXPECT_EQ(record.Password, L"secret1");
        // Session, VPN credentials, address and ManagedWeb are the simulator's answer for this
        // account, showing that the parsed answer reaches the record.
        EXPECT_EQ(record.Session, L"S-42");
        EXPECT_EQ(record.VpnAccount, L"vpn-a");
        EXPECT_EQ(record.VpnPassword, L"vpn-p");
        EXPECT_EQ(record.LastLoginIP, L"198.51.100.7");
        EXPECT_TRUE(record.ManagedWeb);
        EXPECT_GE(record.LoginTime, before);
        EXPECT_TRUE(IsLoggedIn());
        // The default is the opposite of the expected value, so a missing key fails the check.
        EXPECT_EQ(SettingsStore::ReadBool(L"RemembePwd", !c.remember), c.remember);
        // The next start finds a saved login only when it was remembered.
        LoadAccountRecord();
        EXPECT_EQ(IsLoggedIn(), c.remember);
    }
}

TEST_F(LoginDialogTest, EachFailureShowsItsStatusLeavesTheDialogUsableAndStoresNothing) {
    struct Case {
        const char* name;
        test_support::SimInjection injection;
        std::wstring password;
        const wchar_t* status;
    };
    // Four injected faults on UserLogin: an HTML body, a body that fails to decipher, status 500
    // and an empty body. The first two are reported as invalid data and the last two as a
    // connection failure.
    test_support::SimInjection garbage = Injection("UserLogin");
    garbage.hasBody = true;
    garbage.body = "<html>not an answer</html>";
    test_support::SimInjection undecipherable = Injection("UserLogin");
    undecipherable.hasBody = true;
    undecipherable.body = "QUJDREVGR0g=";  // Base64 of one block that is no answer
    test_support::SimInjection failing = Injection("UserLogin");
    failing.status = 500;
    test_support::SimInjection empty = Injection("UserLogin");
    empty.hasBody = true;
    const Case cases[] = {
        {"answers 500", failing, L"secret1", L"IDS_ERROR_CONNECT_FAIL"},
        {"empty body", empty, L"secret1", L"IDS_ERROR_CONNECT_FAIL"},
        {"garbage", garbage, L"secret1", L"IDS_ERROR_DATA_INVALID"},
        {"does not decipher", undecipherable, L"secret1", L"IDS_ERROR_DATA_INVALID"},
        {"wrong password", {}, L"wrong", L"IDS_ALERT_LOGIN_FAILED"},
        {"password over the request limit",
         {},
         std::wstring(2000, L'x'),
         L"IDS_ALERT_INPUT_TOO_LONG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim_->Reset());
        // Cases with a default injection have an empty operation and get the simulator's normal
        // answer, for example a refusal of the wrong password.
        if (!c.injection.operation.empty()) {
            ASSERT_TRUE(sim_->Inject(c.injection));
        }
        const Run run = Login(L"alice@example.com", c.password);
        // IDCANCEL means the script, not the dialog, ended the run after the button became usable
        // again.
        EXPECT_EQ(run.code, IDCANCEL);
        EXPECT_EQ(run.status, Text(c.status));
        EXPECT_TRUE(StoredKeys(DatabaseFile()).empty());
        EXPECT_FALSE(IsLoggedIn());
    }
    // Nothing at all was sent for the over-long password.
    ASSERT_TRUE(sim_->Reset());
    // The simulator was reset first, so BodiesOf sees only this run; an empty list shows the
    // length check happens before sending.
    Login(L"alice@example.com", std::wstring(2000, L'x'));
    EXPECT_TRUE(BodiesOf("UserLogin").empty());
}

TEST_F(LoginDialogTest, AnUnreachableServiceShowsTheConnectionFailure) {
    // Nothing listens on port 1 of the loopback address.
    CurrentWebServers().Assign({{L"127.0.0.1", false, 1, 0, L"", kNeverMeasured}});
    const Run run = Login(L"alice@example.com", L"secret1");
    EXPECT_EQ(run.status, Text(L"IDS_ERROR_CONNECT_FAIL"));
    // The same dialog logs in once the service is back.
    UseSimulator();
    EXPECT_EQ(Login(L"alice@example.com", L"secret1").code, IDOK);
}

TEST_F(LoginDialogTest, EmptyFieldsAreRefusedWithoutARequest) {
    EXPECT_EQ(Login(L"", L"secret1").status, Text(L"IDS_ALERT_ACCOUNT_NULL"));
    EXPECT_EQ(Login(L"alice@example.com", L"").status, Text(L"IDS_ALERT_PASSWORD_NULL"));
    // Neither empty field produced a request; the spaces-only account below is the first one sent.
    EXPECT_TRUE(BodiesOf("UserLogin").empty());
    // An account of spaces only is sent as it stands (and refused by the service).
    EXPECT_EQ(Login(L"   ", L"secret1").status, Text(L"IDS_ALERT_LOGIN_FAILED"));
    ASSERT_EQ(BodiesOf("UserLogin").size(), 1u);
    // Each space is sent percent-encoded, with nothing trimmed.
    EXPECT_NE(BodiesOf("UserLogin")[0].find("account=%20%20%20&"), std::string::npos);
}

TEST_F(LoginDialogTest, DoubleClickAndReturnWhileBusySendOneRequest) {
    test_support::SimInjection slow = Injection("UserLogin");
    // The 400 ms delay keeps the dialog busy while the second click and the Return arrive.
    slow.delayMs = 400;
    ASSERT_TRUE(sim_->Inject(slow));
    CLoginDialog dialog;
    UiScript script([&] { dialog.EndDialog(kAborted); });
    script.Do([&] {
        SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CLoginDialog::kAccountEdit,
                                      L"alice@example.com");
        SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CLoginDialog::kPasswordEdit, L"secret1");
        SkinUI::Testing::ClickView(dialog.GetHWND(), CLoginDialog::kLoginButton);
        SkinUI::Testing::ClickView(dialog.GetHWND(), CLoginDialog::kLoginButton, true);
        // An IDOK command is what Return in an edit produces; it must not start a second request.
        SendMessageW(dialog.GetHWND(), WM_COMMAND, IDOK, 0);  // Return in an edit
    });
    script.Start();
    // No step here ends the dialog, so IDOK can only come from the dialog ending itself after its
    // one successful request.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(BodiesOf("UserLogin").size(), 1u);
}

TEST_F(LoginDialogTest, ClosingWhileTheWorkerWaitsLeavesTheLateAnswerUnapplied) {
    test_support::SimInjection slow = Injection("UserLogin");
    // The 1500 ms delay holds the answer back long enough for the window to close first.
    slow.delayMs = 1500;
    ASSERT_TRUE(sim_->Inject(slow));
    INT_PTR code = 0;
    {
        CLoginDialog dialog;
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script
            .Do([&] {
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CLoginDialog::kAccountEdit,
                                              L"alice@example.com");
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CLoginDialog::kPasswordEdit,
                                              L"secret1");
                SkinUI::Testing::ClickView(dialog.GetHWND(), CLoginDialog::kLoginButton);
            })
            .When([&] { return !BodiesOf("UserLogin").empty(); },
                  [&] { EXPECT_TRUE(SkinUI::Testing::CloseWindow(dialog.GetHWND())); });
        script.Start();
        code = dialog.DoModal();
    }  // the dialog is gone while its worker still waits for the answer
    EXPECT_EQ(code, IDCANCEL);
    // Waits for the worker to finish, so the late answer has been handled or dropped before the
    // checks.
    ASSERT_TRUE(WaitForAccountWorkers(10000));
    EXPECT_FALSE(IsLoggedIn());
    EXPECT_TRUE(GetAccountRecord().Account.empty());
    EXPECT_TRUE(StoredKeys(DatabaseFile()).empty());
}

TEST_F(LoginDialogTest, NotActivatedAccountIsOfferedTheMailOrAPhoneBinding) {
    struct Case {
        int answer;
        std::wstring status;
        const char* followUp;  // the operation the answer leads to
    };
    // The message for bob, a known but not activated account; with IDCANCEL it stays on the status
    // line.
    const std::wstring notActivated =
        FormatText(Text(L"IDS_INFO_ACTIVE_ACCOUNT").c_str(), L"bob@example.com");
    const Case cases[] = {
        {IDYES, Text(L"IDS_INFO_ACTIVE_SENT_SUCCEED"), "SendActive"},
        {IDNO, Text(L"IDS_BIND_PHONE_FAILED"), "GetLocation"},
        {IDCANCEL, notActivated, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(sim_->Reset());
        std::vector<SkinUI::Testing::MessageBoxSeen> boxes;
        // Records every message box and answers with the case's button, so each case drives one
        // branch of the prompt.
        SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
            boxes.push_back(box);
            return c.answer;
        });
        // Only the IDNO branch opens the phone binding dialog, which this step closes unbound,
        // leading to IDS_BIND_PHONE_FAILED.
        const Run run = Login(L"bob@example.com", L"secret2", true, [&](auto&, UiScript& s) {
            if (c.answer == IDNO) {
                // The phone binding dialog opens for the account; it is closed unbound.
                s.When(
                    [] { return SkinUI::Testing::FindDialog(L"BindPhone.xml") != nullptr; },
                    [] {
                        SkinUI::Testing::CloseWindow(SkinUI::Testing::FindDialog(L"BindPhone.xml"));
                    });
            }
        });
        EXPECT_EQ(run.status, c.status);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, notActivated + L"\r\n" + Text(L"IDS_INFO_ACTIVE_EXTENDS"));
        EXPECT_EQ(boxes[0].caption, Text(L"IDS_APP_ENTITY"));
        // The style is plain MB_YESNO; the two buttons carry renamed captions, checked below.
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_YESNO));
        ASSERT_GE(boxes[0].buttons.size(), 2u);
        EXPECT_EQ(boxes[0].buttons[0], Text(L"IDS_RESEND_ACTIVE"));
        EXPECT_EQ(boxes[0].buttons[1], Text(L"IDS_BIND_MOBILE"));
        // IDCANCEL has no follow-up, so nothing beyond the refused login is checked for it.
        if (c.followUp != nullptr) {
            ASSERT_EQ(BodiesOf(c.followUp).size(), 1u);
        }
        if (c.answer == IDYES) {
            EXPECT_NE(BodiesOf("SendActive")[0].find("account=bob%40example.com&"),
                      std::string::npos);
        }
        // A refused login stores nothing but leaves its parsed result in memory.
        EXPECT_TRUE(StoredKeys(DatabaseFile()).empty());
        // LoginResult 3 is the service's answer for this account, kept in memory although nothing
        // was stored.
        EXPECT_EQ(GetAccountRecord().LoginResult, 3);
    }
}

TEST_F(LoginDialogTest, NonAsciiCredentialsReachTheServiceAndTheStoreIntact) {
    const std::wstring account = L"用户@例子.cn";
    // The simulator answers 0 only when both credentials arrive exactly as configured, so IDOK
    // shows they were not mangled.
    const std::wstring password = L"pässwörd 密码";
    // The simulator answers 0 only when both arrive exactly as configured.
    ASSERT_EQ(Login(account, password).code, IDOK);
    const auto rows = StoredRows(DatabaseFile());
    // The first two stored rows hold the credentials as UTF-8 bytes.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("Account"), WideToUtf8(account)));
    EXPECT_EQ(rows[1], std::make_pair(std::string("Password"), WideToUtf8(password)));
    // Clearing the in-memory record before loading proves the values come back from the store.
    SetAccountRecord(AccountRecord{});
    LoadAccountRecord();
    EXPECT_EQ(GetAccountRecord().Account, account);
    EXPECT_EQ(GetAccountRecord().Password, password);
}

TEST_F(LoginDialogTest, AStoreThatCannotBeWrittenStillLogsInForThisRun) {
    // A directory at the database path stops the store from opening; the login must still succeed
    // for this run.
    std::filesystem::create_directory(DatabaseFile());  // config.db is a folder: no database
    EXPECT_EQ(Login(L"alice@example.com", L"secret1").code, IDOK);
    EXPECT_TRUE(IsLoggedIn());
}

TEST_F(LoginDialogTest, OpensWithTheSavedAccountOnlyWhenThePasswordIsRemembered) {
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        AccountRecord saved;
        saved.Account = L"alice@example.com";
        saved.Password = L"secret1";
        SetAccountRecord(saved);
        SettingsStore::WriteBool(L"RemembePwd", remember);
        CLoginDialog dialog;
        std::wstring account;
        std::wstring password;
        // Starts at the opposite of the expected state, so a value never read fails the check.
        bool checked = !remember;
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script.Do([&] {
            account = ViewText(dialog, CLoginDialog::kAccountEdit);
            password = ViewText(dialog, CLoginDialog::kPasswordEdit);
            checked = dialog.GetChild<CSkinCheckBox>(CLoginDialog::kRememberBox)->GetCheck();
            dialog.EndDialog(IDCANCEL);
        });
        script.Start();
        dialog.DoModal();
        // An unremembered store opens the dialog with empty edits even though the record holds
        // credentials.
        EXPECT_EQ(account, remember ? saved.Account : L"");
        EXPECT_EQ(password, remember ? saved.Password : L"");
        EXPECT_EQ(checked, remember);
    }
}

}  // namespace
}  // namespace account_test
