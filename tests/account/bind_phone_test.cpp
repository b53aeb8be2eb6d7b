// Phone binding: the guessed calling code, the verification code request with its
// count-down, every answer of the service, and closing while the location guess is pending.

#include "account/bind_phone_dialog.h"

#include "account/login_flow.h"
#include "account_fixture.h"

namespace account_test {
namespace {

// Reads the caption view nested inside the request button. It returns an empty string when either
// view is missing, so comparisons fail cleanly instead of dereferencing null.
std::wstring Caption(const CSkinDialog& dialog) {
    const CSkinView* button = dialog.GetChildById(CBindPhoneDlg::kRequestButton);
    const CSkinView* caption =
        button ? button->GetChildById(CBindPhoneDlg::kRequestCaption) : nullptr;
    return caption ? caption->GetText() : L"";
}

class BindPhoneTest : public AccountTest {};

// PhoneNumberOf joins the two strings exactly as given. There is no separator, and spaces or a
// plus sign in the calling code are kept.
TEST(PhoneNumber, IsTheCallingCodeDirectlyFollowedByTheNumber) {
    EXPECT_EQ(PhoneNumberOf(L"49", L"1701234567"), L"491701234567");
    EXPECT_EQ(PhoneNumberOf(L"+1 ", L"555"), L"+1 555");  // as typed, nothing added
}

// One dialog run through the whole binding path. Every observed value is stored in a local during
// the script and only asserted after DoModal returns, outside the script's steps.
TEST_F(BindPhoneTest, GuessedCountryThenCodeRequestCountsDownAndBindingActivates) {
    CBindPhoneDlg dialog(L"bob@example.com");
    std::wstring guessed;
    std::wstring shortStatus;
    std::wstring afterRequest;
    std::wstring firstTick;
    int buttonWhileCounting = -1;
    std::wstring wrongCodeStatus;
    std::wstring captionAfterWrongCode;
    UiScript script([&] { dialog.EndDialog(kAborted); });
    script
        .When([&] { return !ViewText(dialog, CBindPhoneDlg::kCallingCodeEdit).empty(); },
              [&] {
                  guessed = ViewText(dialog, CBindPhoneDlg::kCallingCodeEdit);
                  SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kPhoneEdit,
                                                L"12345");
                  SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kRequestButton);
                  // shortStatus is read straight after the click with no waiting, so the local
                  // refusal of the five-digit number must appear at once.
                  shortStatus = ViewText(dialog, CBindPhoneDlg::kStatusLine);
                  SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kPhoneEdit,
                                                L"123456");
                  SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kRequestButton);
              })
        .When(
            [&] {
                return ViewText(dialog, CBindPhoneDlg::kStatusLine) ==
                       Text(L"IDS_REQ_CODE_SUCCEED");
            },
            [&] { afterRequest = ViewText(dialog, CBindPhoneDlg::kStatusLine); })
        .When([&] { return Caption(dialog) != Text(L"IDS_GET_VCODE"); },
              [&] {
                  // The count-down has started once the caption differs from IDS_GET_VCODE. The
                  // first tick must read 120 seconds, and the request button must be disabled
                  // meanwhile.
                  firstTick = Caption(dialog);
                  buttonWhileCounting = ViewState(dialog, CBindPhoneDlg::kRequestButton);
                  // Pressing it again while it counts does nothing.
                  EXPECT_FALSE(
                      SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kRequestButton));
                  SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kCodeEdit,
                                                L"0000");
                  // Code 0000 is refused here. The next step waits for IDS_VERIFY_CODE_INVALID,
                  // records the caption, and then submits 4711, which must end the dialog with
                  // IDOK.
                  SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kBindButton);
              })
        .When(
            [&] {
                return ViewText(dialog, CBindPhoneDlg::kStatusLine) ==
                       Text(L"IDS_VERIFY_CODE_INVALID");
            },
            [&] {
                wrongCodeStatus = ViewText(dialog, CBindPhoneDlg::kStatusLine);
                captionAfterWrongCode = Caption(dialog);
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kCodeEdit, L"4711");
                SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kBindButton);
            });
    script.Start();

    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(guessed, L"49");
    EXPECT_EQ(shortStatus, Text(L"IDS_ALERT_PHONE_INVALID"));
    EXPECT_EQ(afterRequest, Text(L"IDS_REQ_CODE_SUCCEED"));
    EXPECT_EQ(firstTick, FormatText(Text(L"IDS_WAIT_SECONDS").c_str(), 120));
    EXPECT_EQ(buttonWhileCounting, VIEW_STATE_DISABLED);
    EXPECT_EQ(wrongCodeStatus, Text(L"IDS_VERIFY_CODE_INVALID"));
    // A failed binding makes the request button ready at once.
    EXPECT_EQ(captionAfterWrongCode, Text(L"IDS_GET_VCODE"));

    // One code request (the five digits never left), the number sent without a separator.
    const auto requests = BodiesOf("GetAuthCode");
    // Exactly one GetAuthCode body is expected. The number in it is the calling code joined to the
    // phone, as PhoneNumberOf builds it, followed by service=1.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("phoneNum=49123456&service=1&"), std::string::npos);
    const auto bindings = BodiesOf("BindPhone");
    // Two BindPhone bodies are expected: the refused 0000 and the accepted 4711. The second
    // carries the account percent-encoded and the same joined number.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_NE(bindings[1].find("account=bob%40example.com&authcode=4711&phoneNum=49123456&"),
              std::string::npos);
    // The bound phone activated the account.
    EXPECT_EQ(RequestLogin(L"bob@example.com", L"secret2").answer.result, 0);
}

// For each result code a code request can get back, that result is injected and a request is made
// with a valid number. Once the button is normal again, the status must show the mapped text, the
// caption must be IDS_GET_VCODE, and the phone edit must be editable. Result 99 maps to the
// generic IDS_REQUEST_FAILED.
TEST_F(BindPhoneTest, RefusedCodeRequestsResetTheButtonAtOnce) {
    struct Case {
        const char* result;
        const wchar_t* status;
    };
    const Case cases[] = {{"1", L"IDS_ALERT_AUTH_FAILED"},    {"4", L"IDS_ALERT_ACCOUNT_NOT_FOUND"},
                          {"20", L"IDS_REQUEST_LIMITED"},     {"22", L"IDS_PHONE_EXISTS_BIND"},
                          {"23", L"IDS_ALERT_PHONE_INVALID"}, {"99", L"IDS_REQUEST_FAILED"}};
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure inside this iteration with the result code being tried.
        SCOPED_TRACE(c.result);
        // Each case starts from a reset simulator before its own injection, so the cases do not
        // share injected answers or recorded bodies.
        ASSERT_TRUE(sim_->Reset());
        test_support::SimInjection injection = Injection("GetAuthCode");
        injection.result = c.result;
        ASSERT_TRUE(sim_->Inject(injection));
        CBindPhoneDlg dialog(L"bob@example.com");
        std::wstring status;
        std::wstring caption;
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script
            .Do([&] {
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kCallingCodeEdit,
                                              L"49");
                SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kPhoneEdit,
                                              L"1701234567");
                SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kRequestButton);
            })
            .When(
                [&] {
                    return ViewState(dialog, CBindPhoneDlg::kRequestButton) == VIEW_STATE_NORMAL;
                },
                [&] {
                    status = ViewText(dialog, CBindPhoneDlg::kStatusLine);
                    caption = Caption(dialog);
                    EXPECT_EQ(ViewState(dialog, CBindPhoneDlg::kPhoneEdit), VIEW_STATE_NORMAL);
                    dialog.EndDialog(IDCANCEL);
                });
        script.Start();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(status, Text(c.status));
        EXPECT_EQ(caption, Text(L"IDS_GET_VCODE"));
    }
}

// The first three cases fail locally and send no BindPhone request: an empty calling code, an
// empty phone, or an empty code. The other four inject a binding result and expect exactly one
// request. Results 21 and 23 give code-invalid and phone-invalid, 4 gives account-not-found, and
// 17 gives the generic failure.
TEST_F(BindPhoneTest, BindingAnswersAndLocalChecks) {
    struct Case {
        const wchar_t* callingCode;
        const wchar_t* phone;
        const wchar_t* code;
        const char* result;  // injected; null: nothing is sent
        const wchar_t* status;
    };
    const Case cases[] = {
        {L"", L"1701234567", L"4711", nullptr, L"IDS_COUNTRY_NOT_SELECTED"},
        {L"49", L"", L"4711", nullptr, L"IDS_ALERT_PHONE_INVALID"},
        {L"49", L"1701234567", L"", nullptr, L"IDS_VERIFY_CODE_INVALID"},
        {L"49", L"1701234567", L"4711", "4", L"IDS_ALERT_ACCOUNT_NOT_FOUND"},
        {L"49", L"1701234567", L"4711", "17", L"IDS_REQUEST_FAILED"},
        {L"49", L"1701234567", L"4711", "21", L"IDS_VERIFY_CODE_INVALID"},
        {L"49", L"1701234567", L"4711", "23", L"IDS_ALERT_PHONE_INVALID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.status));
        ASSERT_TRUE(sim_->Reset());
        test_support::SimInjection injection = Injection("GetLocation");
        // The failing GetLocation answer is injected for every case, including the first, whose
        // calling code must stay empty.
        injection.status = 500;  // no guess: the typed calling code stays
        ASSERT_TRUE(sim_->Inject(injection));
        if (c.result != nullptr) {
            injection = Injection("BindPhone");
            injection.result = c.result;
            ASSERT_TRUE(sim_->Inject(injection));
        }
        CBindPhoneDlg dialog(L"bob@example.com");
        std::wstring status;
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script
            .When([&] { return !BodiesOf("GetLocation").empty(); },
                  [&] {
                      // Typing starts only after a GetLocation body has been recorded.
                      SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(),
                                                    CBindPhoneDlg::kCallingCodeEdit, c.callingCode);
                      SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kPhoneEdit,
                                                    c.phone);
                      SkinUI::Testing::TypeIntoEdit(dialog.GetHWND(), CBindPhoneDlg::kCodeEdit,
                                                    c.code);
                      SkinUI::Testing::ClickView(dialog.GetHWND(), CBindPhoneDlg::kBindButton);
                  })
            .When(
                [&] {
                    // Requiring the status to differ from IDS_INFO_SUBMIT means a sent request's
                    // status is read after its answer, not while it is pending.
                    return ViewState(dialog, CBindPhoneDlg::kPhoneEdit) == VIEW_STATE_NORMAL &&
                           ViewText(dialog, CBindPhoneDlg::kStatusLine) != Text(L"IDS_INFO_SUBMIT");
                },
                [&] {
                    status = ViewText(dialog, CBindPhoneDlg::kStatusLine);
                    dialog.EndDialog(IDCANCEL);
                });
        script.Start();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(status, Text(c.status));
        // A null result means the case must fail before anything is sent, so no BindPhone body is
        // expected; otherwise exactly one.
        EXPECT_EQ(BodiesOf("BindPhone").size(), c.result != nullptr ? 1u : 0u);
    }
}

// The GetLocation answer is delayed 800 and the window is closed as soon as the request is
// recorded, while the calling code is still empty. The inner block destroys the dialog before the
// outer check. WaitForAccountWorkers(10000) must then report that the workers finished after the
// dialog was gone.
TEST_F(BindPhoneTest, ClosingWhileTheLocationIsPendingLeavesNothingBehind) {
    test_support::SimInjection slow = Injection("GetLocation");
    slow.delayMs = 800;
    ASSERT_TRUE(sim_->Inject(slow));
    {
        CBindPhoneDlg dialog(L"bob@example.com");
        UiScript script([&] { dialog.EndDialog(kAborted); });
        script.When([&] { return !BodiesOf("GetLocation").empty(); },
                    [&] {
                        EXPECT_TRUE(ViewText(dialog, CBindPhoneDlg::kCallingCodeEdit).empty());
                        // The window is closed through CloseWindow, not EndDialog, and DoModal
                        // must still return IDCANCEL.
                        SkinUI::Testing::CloseWindow(dialog.GetHWND());
                    });
        script.Start();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // The guess arrives for a dialog that no longer exists.
    EXPECT_TRUE(WaitForAccountWorkers(10000));
}

}  // namespace
}  // namespace account_test
