// A new account from start to end through the dialogs, as a user goes: registered from the login
// dialog, refused until activated, activated by its mail link, logged in, its password changed.

#include "account/account_dialogs.h"
#include "account/login_dialog.h"
#include "account_fixture.h"
#include "app/settings_store.h"

namespace account_test {
namespace {

// Empty subclass of AccountTest, so that TEST_F can run this scenario with the shared account
// setup under its own suite name.
class AccountLifecycleTest : public AccountTest {};

TEST_F(AccountLifecycleTest, RegisterActivateLogInAndChangeThePassword) {
    std::vector<std::wstring> boxTexts;
    // Every message box is recorded and answered with no user present: a yes/no box gets IDCANCEL
    // and any other style gets IDOK. The recorded texts are counted and checked after the login
    // dialog has closed.
    SkinUI::Testing::AnswerMessageBoxes([&](const SkinUI::Testing::MessageBoxSeen& box) {
        boxTexts.push_back(box.text);
        return box.style == MB_YESNO ? IDCANCEL : IDOK;  // the activation offer is dismissed
    });
    const std::wstring account = L"carol@example.com";
    CLoginDialog login;
    UiScript script([&] { login.EndDialog(kAborted); });
    HWND regist = nullptr;
    std::wstring refusedStatus;
    // FindDialog's result is kept in regist so that the filling step types into that window. Both
    // password edits get the same text, so registration passes its local checks and reaches the
    // service.
    script.Do([&] { SkinUI::Testing::ClickView(login.GetHWND(), 100003); })
        .When([&] { return (regist = SkinUI::Testing::FindDialog(L"RegistDialog.xml")); },
              [&] {
                  SkinUI::Testing::TypeIntoEdit(regist, 200002, account);
                  SkinUI::Testing::TypeIntoEdit(regist, 200004, L"carol-pw1");
                  SkinUI::Testing::TypeIntoEdit(regist, 200006, L"carol-pw1");
                  SkinUI::Testing::ClickView(regist, 200009);
              })
        // Back in the login dialog with what was registered filled in.
        .When([&] { return ViewText(login, 100002) == account && login.IsWindowVisible(); },
              [&] {
                  EXPECT_EQ(ViewText(login, 100005), L"carol-pw1");
                  SkinUI::Testing::ClickView(login.GetHWND(), 100008);
              })
        .When([&] { return ViewState(login, 100008) == VIEW_STATE_NORMAL; },
              [&] {
                  // This step runs once view 100008 is normal again after the first login attempt.
                  // The status read here must be the not-yet-activated refusal, and only the click
                  // after Activate may succeed.
                  refusedStatus = ViewText(login, 100009);
                  ASSERT_TRUE(sim_->Activate("carol@example.com"));  // the mail's link
                  SkinUI::Testing::ClickView(login.GetHWND(), 100008);
              });
    script.Start();
    // IDOK means the second login ended the dialog. Of the two message boxes expected, only the
    // first one's text is compared here.
    ASSERT_EQ(login.DoModal(), IDOK);
    EXPECT_EQ(refusedStatus, FormatText(Text(L"IDS_INFO_ACTIVE_ACCOUNT").c_str(), account.c_str()));
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[0], FormatText(Text(L"IDS_INFO_REGIST_VERIFY").c_str(), account.c_str()));
    EXPECT_TRUE(IsLoggedIn());
    EXPECT_EQ(SettingsStore::ReadText(L"Account", L""), account);

    // The change-password dialog as the main window opens it.
    bool changed = false;
    // This second script is started before ShowSetPasswordDialog, so it can fill SetPwdDialog.xml
    // with the current password first and then the new one twice.
    UiScript change([] {});
    HWND setPwd = nullptr;
    change.When([&] { return (setPwd = SkinUI::Testing::FindDialog(L"SetPwdDialog.xml")); },
                [&] {
                    SkinUI::Testing::TypeIntoEdit(setPwd, 200002, L"carol-pw1");
                    SkinUI::Testing::TypeIntoEdit(setPwd, 200004, L"carol-pw2");
                    SkinUI::Testing::TypeIntoEdit(setPwd, 200006, L"carol-pw2");
                    SkinUI::Testing::ClickView(setPwd, 200009);
                });
    change.Start();
    changed = ShowSetPasswordDialog(nullptr);
    EXPECT_TRUE(changed);
    // The new password must reach the settings store, and the account must still count as logged
    // in after the change.
    EXPECT_EQ(SettingsStore::ReadText(L"Password", L""), L"carol-pw2");
    EXPECT_TRUE(IsLoggedIn());

    // What the service received, in order.
    std::vector<std::string> operations;
    // Each path is cut after its last '/', so only the operation name is compared. A path with no
    // '/' gives rfind npos, and npos + 1 wraps to 0, which keeps the whole path.
    for (const auto& request : sim_->Requests()) {
        operations.push_back(request.path.substr(request.path.rfind('/') + 1));
    }
    // Expected order: the registration, the refused login, the login after activation, the
    // password change, and then a login with the new password. That makes three UserLogin bodies
    // in all.
    const std::vector<std::string> expected = {"UserRegist", "UserLogin", "UserLogin",
                                               "SetPassword", "UserLogin"};
    EXPECT_EQ(operations, expected);
    const auto logins = BodiesOf("UserLogin");
    ASSERT_EQ(logins.size(), 3u);
    // The third login body must carry the new password, with the '@' of the account
    // percent-encoded as %40.
    EXPECT_NE(logins[2].find("account=carol%40example.com&password=carol-pw2&"), std::string::npos);
}

}  // namespace
}  // namespace account_test
