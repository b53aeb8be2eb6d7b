// Password recovery and change against the simulator.

#include "account/password_dialogs.h"

#include "account/login_flow.h"
#include "account_fixture.h"
#include "app/settings_store.h"

namespace account_test {
namespace {

// Result of Submit: the end code, the status line read after the request, and every message box
// shown, in order.
struct DialogRun {
    INT_PTR code = 0;
    std::wstring status;
    std::vector<SkinUI::Testing::MessageBoxSeen> boxes;
};

// Fills the edits, presses the button and ends the dialog once it is no longer busy (unless
// it ended itself).
DialogRun Submit(CSkinDialog& dialog, const std::vector<std::pair<UINT, std::wstring>>& edits,
                 UINT button) {
    DialogRun run;
    // Every message box is recorded and answered with IDOK, so success prompts do not block the
    // modal loop.
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        run.boxes.push_back(box);
        return IDOK;
    });
    UiScript script([&] { dialog.EndDialog(kAborted); });
    script
        .Do([&] {
            for (const auto& [id, text] : edits) {
                EXPECT_TRUE(SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), id, text));
            }
            EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), button));
        })
        .When([&] { return ViewState(dialog, button) == VIEW_STATE_NORMAL; },
              [&] {
                  // Both password dialogs use kPasswordStatusLine for their status text, so one
                  // helper serves both.
                  run.status = ViewText(dialog, kPasswordStatusLine);
                  dialog.EndDialog(IDCANCEL);
              });
    script.Start();
    run.code = dialog.DoModal();
    return run;
}

class PasswordDialogsTest : public AccountTest {
protected:
    DialogRun Find(const std::wstring& account) {
        CFindPwdDialog dialog;
        return Submit(dialog, {{CFindPwdDialog::kAccountEdit, account}},
                      CFindPwdDialog::kSendButton);
    }
    DialogRun Change(const std::wstring& current, const std::wstring& newPassword,
                     const std::wstring& again) {
        CSetPwdDialog dialog;
        return Submit(dialog,
                      {{CSetPwdDialog::kCurrentEdit, current},
                       {CSetPwdDialog::kNewEdit, newPassword},
                       {CSetPwdDialog::kAgainEdit, again}},
                      CSetPwdDialog::kChangeButton);
    }
    // Puts credentials in memory and requires SilentRelogin to succeed, so the change dialog has a
    // logged-in account. It also sends one UserLogin request that later counts include.
    void LogInAsAlice() {
        AccountRecord record;
        record.Account = L"alice@example.com";
        record.Password = L"secret1";
        SetAccountRecord(record);
        ASSERT_TRUE(SilentRelogin());
    }
};

TEST_F(PasswordDialogsTest, RecoveryReportsUnknownAccountsAndMailsKnownOnes) {
    EXPECT_EQ(Find(L"").status, Text(L"IDS_ALERT_ACCOUNT_NULL"));
    const DialogRun unknown = Find(L"nobody@example.com");
    EXPECT_EQ(unknown.code, IDCANCEL);
    EXPECT_EQ(unknown.status, Text(L"IDS_ALERT_ACCOUNT_NOT_FOUND"));
    const DialogRun known = Find(L"alice@example.com");
    EXPECT_EQ(known.code, IDOK);
    ASSERT_EQ(known.boxes.size(), 1u);
    EXPECT_EQ(known.boxes[0].text, Text(L"IDS_INFO_FIND_PWD_SUCCEED"));
    // Two requests: the unknown and the known account. The empty account was refused before
    // sending.
    EXPECT_EQ(BodiesOf("GetPassword").size(), 2u);
}

TEST_F(PasswordDialogsTest, ChangeIsCheckedLocallyBeforeAnythingIsSent) {
    LogInAsAlice();
    // Resetting drops the UserLogin body of LogInAsAlice, so the final check counts only
    // SetPassword requests from these attempts.
    ASSERT_TRUE(sim_->Reset());
    // The current password is compared locally with the stored one; a wrong or empty one is
    // refused before the new password is checked.
    EXPECT_EQ(Change(L"wrong", L"new-pass1", L"new-pass1").status,
              Text(L"IDS_ALERT_OLD_PASS_ILLEGAL"));
    EXPECT_EQ(Change(L"", L"new-pass1", L"new-pass1").status, Text(L"IDS_ALERT_OLD_PASS_ILLEGAL"));
    EXPECT_EQ(Change(L"secret1", L"", L"").status, Text(L"IDS_ALERT_PASSWORD_NULL"));
    EXPECT_EQ(Change(L"secret1", L"new-pass1", L"new-pass2").status,
              Text(L"IDS_ALERT_PASSWORD_DIFFER"));
    EXPECT_TRUE(BodiesOf("SetPassword").empty());
}

TEST_F(PasswordDialogsTest, ServiceRefusalsOfAChange) {
    LogInAsAlice();
    // One character passes here; the service wants six and refuses.
    EXPECT_EQ(Change(L"secret1", L"x", L"x").status, Text(L"IDS_ALERT_SETPASSWORD_FAIL"));
    ASSERT_EQ(BodiesOf("SetPassword").size(), 1u);
    // Fields are sent in the order account, old, new, with the at sign percent-encoded.
    EXPECT_NE(
        BodiesOf("SetPassword")[0].find("account=alice%40example.com&oldpwd=secret1&newpwd=x&"),
        std::string::npos);
    struct Case {
        const char* result;
        const wchar_t* status;
    };
    // Injected result codes 1 and 4 each map to their own status.
    for (const Case& c :
         {Case{"1", L"IDS_ALERT_OLD_PASS_ILLEGAL"}, Case{"4", L"IDS_ALERT_ACCOUNT_ILLEGAL"}}) {
        test_support::SimInjection injection = Injection("SetPassword");
        injection.result = c.result;
        ASSERT_TRUE(sim_->Inject(injection));
        EXPECT_EQ(Change(L"secret1", L"new-pass1", L"new-pass1").status, Text(c.status));
    }
}

TEST_F(PasswordDialogsTest, SuccessfulChangeLogsInAgainAndStoresTheNewPasswordEvenUnremembered) {
    // Remembering is off, yet the changed password must still be written to the store.
    SettingsStore::WriteBool(L"RemembePwd", false);
    LogInAsAlice();
    const DialogRun run = Change(L"secret1", L"new-pass1", L"new-pass1");
    EXPECT_EQ(run.code, IDOK);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, Text(L"IDS_INFO_SETPWD_SUCCEED"));
    EXPECT_EQ(GetAccountRecord().Password, L"new-pass1");
    EXPECT_EQ(SettingsStore::ReadText(L"Password", L""), L"new-pass1");
    EXPECT_TRUE(IsLoggedIn());
    // The re-login used the new password, and the service accepted it.
    const auto logins = BodiesOf("UserLogin");
    // One login from LogInAsAlice and one re-login after the change; the second carries the new
    // password.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[1].find("password=new-pass1&"), std::string::npos);
    // The default -5 makes a missing key fail; 0 is the stored result of the re-login.
    EXPECT_EQ(SettingsStore::ReadInt(L"LoginResult", -5), 0);
}

}  // namespace
}  // namespace account_test
