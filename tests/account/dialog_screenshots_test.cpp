// Every account dialog in both languages with text typed in and a status shown, saved as
// pictures under <build>/account-shots/ to be looked at (run under Xvfb for a real window
// system). Each is also checked for its views and for edits that take input.

#include <filesystem>

#include "account/bind_phone_dialog.h"
#include "account/login_dialog.h"
#include "account/password_dialogs.h"
#include "account/regist_dialog.h"
#include "account_fixture.h"

namespace account_test {
namespace {

// Parameterised by skin language. Each test sets the language from GetParam before building its
// dialog. TearDown restores "en" before the base teardown, so the next test does not inherit the
// language.
class DialogScreenshotTest : public AccountTest,
                             public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void TearDown() override {
        SkinUI::SetSkinLanguage(L"en");
        AccountTest::TearDown();
    }

    // Types into the edits, presses `button` (when not 0), waits until `ready` and saves the
    // window as <language>-<name>.png.
    void Shoot(CSkinDialog& dialog, const std::string& name,
               const std::vector<std::pair<UINT, std::wstring>>& edits, UINT button,
               std::function<bool()> ready) {
        // The picture goes to <build>/account-shots/<language>-<name>.png.
        const std::filesystem::path folder = TERVANE_BINARY_DIR "account-shots";
        std::filesystem::create_directories(folder);
        const std::filesystem::path shot = folder / (WideToUtf8(GetParam()) + "-" + name + ".png");
        // Any earlier picture of that name is removed first, so the exists check after DoModal
        // proves this run wrote it.
        std::filesystem::remove(shot);
        UiScript script([&] { dialog.EndDialog(kAborted); });
        // Order of steps: type every edit and press the button if one is given, wait for ready and
        // then SyncWidgets, grab the window, and end with IDCANCEL.
        script
            .Do([&] {
                for (const auto& [id, text] : edits) {
                    EXPECT_TRUE(SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), id, text)) << id;
                }
                if (button != 0) {
                    EXPECT_TRUE(SkinUI::Testing::ClickView(dialog.GetHWND(), button));
                }
            })
            .When(std::move(ready), [&] { dialog.SyncWidgets(); })
            .Do([&] {
                EXPECT_TRUE(SkinUI::Testing::GrabWindow(dialog.GetHWND(), shot.wstring()));
                dialog.EndDialog(IDCANCEL);
            });
        script.Start();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
        // After the dialog has closed, each edit must still hold exactly the typed text, which
        // shows the edits took the input.
        for (const auto& [id, text] : edits) {
            EXPECT_EQ(ViewText(dialog, id), text) << id;
        }
    }
};

// UserLogin is delayed 1000, so the picture is taken while view 100008 is disabled and the request
// is still pending.
TEST_P(DialogScreenshotTest, LoginWhileBusy) {
    SkinUI::SetSkinLanguage(GetParam());
    test_support::SimInjection slow = Injection("UserLogin");
    slow.delayMs = 1000;
    ASSERT_TRUE(sim_->Inject(slow));
    CLoginDialog dialog;
    Shoot(dialog, "login-busy", {{100002, L"alice@example.com"}, {100005, L"secret1"}}, 100008,
          [&] { return ViewState(dialog, 100008) == VIEW_STATE_DISABLED; });
}

TEST_P(DialogScreenshotTest, LoginRefused) {
    SkinUI::SetSkinLanguage(GetParam());
    CLoginDialog dialog;
    Shoot(dialog, "login-refused", {{100002, L"alice@example.com"}, {100005, L"wrong"}}, 100008,
          [&] { return ViewText(dialog, 100009) == Text(L"IDS_ALERT_LOGIN_FAILED"); });
}

// The two password edits differ, so the dialog objects locally with IDS_ALERT_PASSWORD_DIFFER on
// view 900000.
TEST_P(DialogScreenshotTest, RegistrationWithALocalObjection) {
    SkinUI::SetSkinLanguage(GetParam());
    CRegistDialog dialog;
    Shoot(dialog, "regist",
          {{200002, L"carol@example.com"}, {200004, L"carol-pw1"}, {200006, L"carol-pw2"}}, 200009,
          [&] { return ViewText(dialog, 900000) == Text(L"IDS_ALERT_PASSWORD_DIFFER"); });
}

TEST_P(DialogScreenshotTest, PasswordRecoveryUnknownAccount) {
    SkinUI::SetSkinLanguage(GetParam());
    CFindPwdDialog dialog;
    Shoot(dialog, "findpwd", {{200004, L"nobody@example.com"}}, 200005,
          [&] { return ViewText(dialog, 900000) == Text(L"IDS_ALERT_ACCOUNT_NOT_FOUND"); });
}

TEST_P(DialogScreenshotTest, PasswordChangeWrongCurrent) {
    SkinUI::SetSkinLanguage(GetParam());
    CSetPwdDialog dialog;
    Shoot(dialog, "setpwd", {{200002, L"old"}, {200004, L"new-pass1"}, {200006, L"new-pass1"}},
          200009, [&] { return ViewText(dialog, 900000) == Text(L"IDS_ALERT_OLD_PASS_ILLEGAL"); });
}

// No button is pressed up front; ready drives the dialog itself. It returns false until the
// calling code is guessed. It then clicks 100006 while that view is normal and returns false again
// so it is asked once more. It returns true once the nested caption no longer reads IDS_GET_VCODE.
TEST_P(DialogScreenshotTest, PhoneBindingCountingDown) {
    SkinUI::SetSkinLanguage(GetParam());
    CBindPhoneDlg dialog(L"bob@example.com");
    Shoot(dialog, "bindphone", {{100003, L"1701234567"}, {100005, L"4711"}}, 0, [&] {
        // Once the country is guessed, ask for a code and wait for the first second counted.
        if (ViewText(dialog, 100002).empty()) {
            return false;
        }
        if (ViewState(dialog, 100006) == VIEW_STATE_NORMAL) {
            SkinUI::Testing::ClickView(dialog.GetHWND(), 100006);
            return false;
        }
        const CSkinView* caption = dialog.GetChildById(100006)->GetChildById(100001);
        return caption->GetText() != Text(L"IDS_GET_VCODE");
    });
}

// The name generator maps "en" to en and every other language to zh_CN, so with these two values
// each instance gets its own readable suffix.
INSTANTIATE_TEST_SUITE_P(Languages, DialogScreenshotTest, ::testing::Values(L"zh_CN", L"en"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& language) {
                             return WideToUtf8(language.param) == "en" ? "en" : "zh_CN";
                         });

}  // namespace
}  // namespace account_test
