// Registration: the local checks, every answer of the service, and the resend-activation
// prompt the main window uses.

#include "account/regist_dialog.h"

#include "account/account_dialogs.h"
#include "account_fixture.h"

namespace account_test {
namespace {

// CheckRegistration applies the checks in a fixed order and returns the first objection as a
// string-table key, or null when all pass.
TEST(Registration, LocalChecksInTheirOrder) {
    struct Case {
        const wchar_t* account;
        const wchar_t* password;
        const wchar_t* again;
        const wchar_t* objection;  // null: passes
    };
    // The cases fix the rules: an account containing a space counts as empty; an account needs an
    // at sign and a dot and at least five characters, with their positions unchecked ("@a.bc"
    // passes). A password needs at least five characters and no space, and the repeat must match
    // exactly, case included.
    const Case cases[] = {
        {L"", L"secret", L"secret", L"IDS_ALERT_ACCOUNT_NULL"},
        {L"a b@c.de", L"secret", L"secret", L"IDS_ALERT_ACCOUNT_NULL"},
        {L"ab@cde", L"secret", L"secret", L"IDS_ALERT_ACCOUNT_ILLEGAL"},  // no dot
        {L"a@b.", L"secret", L"secret", L"IDS_ALERT_ACCOUNT_ILLEGAL"},    // four characters
        {L"abc.de", L"secret", L"secret", L"IDS_ALERT_ACCOUNT_ILLEGAL"},  // no at sign
        {L"@a.bc", L"secret", L"secret", nullptr},                        // five, @ first
        {L"a@b.cd", L"four", L"four", L"IDS_ALERT_PASSWORD_NULL"},
        {L"a@b.cd", L"sec ret", L"sec ret", L"IDS_ALERT_PASSWORD_NULL"},
        {L"a@b.cd", L"secret", L"Secret", L"IDS_ALERT_PASSWORD_DIFFER"},
        {L"a@b.cd", L"secre", L"secre", nullptr},
    };
    for (const Case& c : cases) {
        const wchar_t* objection = CheckRegistration(c.account, c.password, c.again);
        // Null is shown as "-" on both sides so a wrong pass or refusal prints clearly.
        EXPECT_EQ(std::wstring(objection ? objection : L"-"),
                  std::wstring(c.objection ? c.objection : L"-"))
            << WideToUtf8(c.account) << " / " << WideToUtf8(c.password);
    }
}

class RegistDialogTest : public AccountTest {
protected:
    // submittedAccount is read from the dialog after DoModal returns, showing the account as the
    // dialog sent it.
    struct Run {
        INT_PTR code = 0;
        std::wstring status;
        std::wstring submittedAccount;
    };
    // Types the password into both the password and the repeat edit, so these runs never hit the
    // mismatch check.
    Run Register(const std::wstring& account, const std::wstring& password) {
        CRegistDialog dialog;
        Run run;
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script
            .Do([&] {
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CRegistDialog::kAccountEdit,
                                              account);
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CRegistDialog::kPasswordEdit,
                                              password);
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CRegistDialog::kAgainEdit,
                                              password);
                SkinUI::Testing::ClickView(dialog.GetHWND(), CRegistDialog::kRegistButton);
            })
            .When(
                [&] {
                    return ViewState(dialog, CRegistDialog::kRegistButton) == VIEW_STATE_NORMAL;
                },
                [&] {
                    run.status = ViewText(dialog, CRegistDialog::kStatusLine);
                    dialog.EndDialog(IDCANCEL);
                });
        script.Start();
        run.code = dialog.DoModal();
        run.submittedAccount = dialog.SubmittedAccount();
        return run;
    }
};

TEST_F(RegistDialogTest, EachRefusalIsShownAndTheDialogStaysOpen) {
    struct Case {
        const wchar_t* account;
        const wchar_t* password;
        const char* injectedResult;  // null: the simulator's own answer
        const wchar_t* status;
    };
    // The first three are refused by the service after passing the local checks: alice already
    // exists, and the plus sign and the five-character password pass locally. The injected 99 is
    // an unknown code shown as a general failure. The spaced name is refused locally.
    const Case cases[] = {
        {L"alice@example.com", L"secret9", nullptr, L"IDS_ALERT_ACCOUNT_EXISTS"},
        {L"a+b@example.com", L"secret9", nullptr, L"IDS_ALERT_ACCOUNT_ILLEGAL"},
        {L"new@example.com", L"five5", nullptr, L"IDS_PASS_FORMAT_ILLEGAL"},
        {L"new@example.com", L"secret9", "99", L"IDS_ALERT_REGIST_ACCT_FAIL"},
        {L"two words@example.com", L"secret9", nullptr, L"IDS_ALERT_ACCOUNT_NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.account));
        // Resetting before each case means the check after the loop sees only the last case's
        // requests.
        ASSERT_TRUE(sim_->Reset());
        if (c.injectedResult != nullptr) {
            test_support::SimInjection injection = Injection("UserRegist");
            injection.result = c.injectedResult;
            ASSERT_TRUE(sim_->Inject(injection));
        }
        const Run run = Register(c.account, c.password);
        EXPECT_EQ(run.code, IDCANCEL);
        EXPECT_EQ(run.status, Text(c.status));
    }
    // The last case is the spaced name, so an empty list shows it was refused before sending.
    EXPECT_TRUE(BodiesOf("UserRegist").empty());  // the name with a space never left
}

TEST_F(RegistDialogTest, RegisteredAccountWaitsForItsMailAndTheDialogReportsIt) {
    std::vector<SkinUI::Testing::MessageBoxSeen> boxes;
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        boxes.push_back(box);
        return IDOK;
    });
    // Spaces around the address are dropped before anything else.
    const Run run = Register(L"  carol@example.com ", L"carol-pw1");
    EXPECT_EQ(run.code, IDOK);
    EXPECT_EQ(run.submittedAccount, L"carol@example.com");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              FormatText(Text(L"IDS_INFO_REGIST_VERIFY").c_str(), L"carol@example.com"));
    // This confirmation box has an empty caption.
    EXPECT_EQ(boxes[0].caption, L"");
    ASSERT_EQ(BodiesOf("UserRegist").size(), 1u);
    EXPECT_NE(BodiesOf("UserRegist")[0].find("account=carol%40example.com&password=carol-pw1&"),
              std::string::npos);
}

TEST_F(RegistDialogTest, ResendActivationPromptSendsOnlyWhenAskedTo) {
    AccountRecord record;
    record.Account = L"bob@example.com";
    SetAccountRecord(record);
    // IDNO runs first; since it sends nothing, the count after IDYES reflects only that iteration
    // even though the bodies are not reset.
    for (int answer : {IDNO, IDYES}) {
        std::vector<SkinUI::Testing::MessageBoxSeen> boxes;
        SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
            boxes.push_back(box);
            return answer;
        });
        // The prompt reads the account from the in-memory record and returns true only when the
        // answer is IDYES.
        EXPECT_EQ(PromptResendActivation(nullptr), answer == IDYES);
        // The activation mail is sent by a worker, so the SendActive count is only reliable after
        // waiting for it.
        ASSERT_TRUE(WaitForAccountWorkers(10000));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  FormatText(Text(L"IDS_INFO_ACTIVE_ACCOUNT").c_str(), L"bob@example.com"));
        ASSERT_GE(boxes[0].buttons.size(), 2u);
        EXPECT_EQ(boxes[0].buttons[0], Text(L"IDS_RESEND_ACTIVE"));
        EXPECT_EQ(boxes[0].buttons[1], Text(L"IDS_IGNORE_PROMPT"));
        EXPECT_EQ(BodiesOf("SendActive").size(), answer == IDYES ? 1u : 0u);
    }
}

}  // namespace
}  // namespace account_test
