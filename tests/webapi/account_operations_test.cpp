/*
 * Tests the account operations against the simulated service that OperationTest runs. Each
 * operation builds a request from its path and arguments. The simulator records that request and
 * sends an answer, and a Parse function turns the answer into a record. OnlyRequest returns the
 * body and path of the single recorded request, and every body starts with the shared kCommon
 * parameters. Further tests check that an empty required value sends nothing, that the simulator
 * keeps state from one operation to the next, that the login parser survives malformed text, and
 * that result codes map to message keys.
 */
#include "webapi/account_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "operation_fixture.h"
#include "webapi/display_format.h"
#include "webapi/request_envelope.h"

namespace {

using test_support::kCommon;
using test_support::OperationTest;

class AccountOperations : public OperationTest {
protected:
    // The answer starts at -1, so a failed read shows up as -1 and not as a plausible code. The
    // EXPECT inside also marks the test as failed.
    static int32_t Result(const ApiResponse& response) {
        ResultAnswer answer{-1};
        EXPECT_TRUE(Read(response, ParseResultAnswer, answer));
        return answer.result;
    }
};

// Each case pairs an operation with the path, body and result code it should produce. The password
// in the first case shows the encoding: "a&b=c d" is sent as a%26b%3Dc%20d, so &, = and the space
// cannot split or end the parameter.
TEST_F(AccountOperations, EachOperationSendsItsTemplateAndReadsItsAnswer) {
    const struct {
        std::function<bool(ApiResponse&)> send;
        const char* path;
        std::string body;  // after the common parameters, before rand
        int32_t result;
    } cases[] = {
        {[](ApiResponse& r) { return UserRegist(L"carol", L"a&b=c d", r); }, "/Win/1.0/UserRegist",
         "&account=carol&password=a%26b%3Dc%20d", 13},
        {[](ApiResponse& r) { return SendActive(L"bob", r); }, "/Win/1.0/SendActive",
         "&account=bob", 0},
        {[](ApiResponse& r) { return GetPassword(L"nobody", r); }, "/Win/1.0/GetPassword",
         "&account=nobody", 4},
        {[](ApiResponse& r) { return SetPassword(L"alice", L"wrong", L"newpass", r); },
         "/Win/1.0/SetPassword", "&account=alice&oldpwd=wrong&newpwd=newpass", 1},
        {[](ApiResponse& r) {
             // The two wide literals are joined into one number, so phoneNum arrives whole. The
             // service=1 parameter after it is added by the operation, not by the caller.
             return GetAuthCode(
                 L"86"
                 L"13800138000",
                 r);
         },
         "/AOS/1.0/GetAuthCode", "&phoneNum=8613800138000&service=1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Resetting before each case leaves only this case's request for OnlyRequest to find. The
        // ASSERT stops the loop if the simulator cannot be reset.
        ASSERT_TRUE(sim_->Reset());
        ApiResponse response;
        ASSERT_TRUE(c.send(response));
        std::string path;
        // The operation's own parameters must follow the common ones in exactly the order given in
        // the case.
        EXPECT_EQ(OnlyRequest(&path), kCommon + c.body);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(Result(response), c.result);
    }
}

TEST_F(AccountOperations, LoginFillsTheRecordFromTheAnswer) {
    ApiResponse response;
    ASSERT_TRUE(UserLogin(L"alice", L"secret1", response));
    std::string path;
    EXPECT_EQ(OnlyRequest(&path), std::string(kCommon) + "&account=alice&password=secret1");
    EXPECT_EQ(path, "/Win/1.0/UserLogin");
    LoginAnswer answer;
    // A successful login answer sets every field of the record, including the managedWeb flag,
    // which is read as a boolean.
    ASSERT_TRUE(Read(response, ParseLoginAnswer, answer));
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.session, L"S-42");
    EXPECT_EQ(answer.version, L"2.9");
    EXPECT_EQ(answer.username, L"vpn-a");
    EXPECT_EQ(answer.password, L"vpn-p");
    EXPECT_EQ(answer.lastLogin, L"2024-05-01 10:00:00");
    EXPECT_EQ(answer.yourip, L"198.51.100.7");
    EXPECT_TRUE(answer.managedWeb);
}

TEST_F(AccountOperations, LocationAndBindingAnswerTheirRecords) {
    ApiResponse response;
    ASSERT_TRUE(GetLocation(response));
    std::string path;
    // GetLocation sends no parameters of its own, so the body is only the common prefix.
    EXPECT_EQ(OnlyRequest(&path), kCommon);
    EXPECT_EQ(path, "/Win/1.0/GetLocation");
    LocationAnswer location;
    ASSERT_TRUE(Read(response, ParseLocationAnswer, location));
    EXPECT_EQ(location.telcode, L"49");
    EXPECT_EQ(location.isocode, L"DE");
    EXPECT_EQ(location.yourip, L"198.51.100.7");

    // Resetting between the two operations means OnlyRequest sees only the BindPhone request, not
    // both.
    ASSERT_TRUE(sim_->Reset());
    BindPhoneAnswer bound;
    // phoneNum is preset so that a failed bind, with result 21, can be seen to leave the field as
    // it was.
    bound.phoneNum = L"kept";
    ASSERT_TRUE(BindPhone(L"alice", L"4711", L"4915112345678", response));
    EXPECT_EQ(OnlyRequest(&path),
              std::string(kCommon) + "&account=alice&authcode=4711&phoneNum=4915112345678");
    EXPECT_EQ(path, "/AOS/1.0/BindPhone");
    ASSERT_TRUE(Read(response, ParseBindPhoneAnswer, bound));
    EXPECT_EQ(bound.result, 21);  // no code was sent to that phone
    EXPECT_EQ(bound.phoneNum, L"kept");
}

// The service publishes each operation at one area and version only.
TEST_F(AccountOperations, OperationsAtAnotherAreaOrVersionAreNotAnswered) {
    // Each path differs from the published one in its version (1.1) or its area (AOS instead of
    // Win, or Win instead of AOS for BindPhone).
    for (const char* path : {"Win/1.1/UserLogin", "AOS/1.0/UserLogin", "Win/1.0/BindPhone"}) {
        ApiResponse response;
        EXPECT_FALSE(SendApiRequest(
            {path, {{"account", L"alice"}, {"password", L"secret1"}, {"authcode", L"1"}}},
            response))
            << path;
    }
    // All three requests reached the simulator. So the false results above come from the service's
    // answers, not from the client refusing to send.
    EXPECT_EQ(sim_->Requests().size(), 3u);
}

TEST_F(AccountOperations, RequiredValuesStopTheRequestBeforeSending) {
    const std::function<bool(ApiResponse&)> unsent[] = {
        [](ApiResponse& r) { return UserLogin(L"alice", L"", r); },
        [](ApiResponse& r) { return UserLogin(L"", L"pw", r); },
        [](ApiResponse& r) { return UserRegist(L"", L"pw", r); },
        [](ApiResponse& r) { return SendActive(L"", r); },
        [](ApiResponse& r) { return GetPassword(L"", r); },
        [](ApiResponse& r) { return SetPassword(L"", L"a", L"b", r); },
        [](ApiResponse& r) { return GetAuthCode(L"", r); },
        [](ApiResponse& r) { return BindPhone(L"alice", L"", L"49151", r); },
        [](ApiResponse& r) { return BindPhone(L"alice", L"4711", L"", r); },
    };
    for (const auto& send : unsent) {
        ApiResponse response;
        // The status is preset to 99 so the test can show that an empty required value returns
        // false before the response is touched.
        response.status = 99;
        EXPECT_FALSE(send(response));
        EXPECT_EQ(response.status, 99);
    }
    // None of the nine calls reached the simulator.
    EXPECT_TRUE(sim_->Requests().empty());
}

// What the service remembers between operations: registration waits for activation, a new
// password replaces the old one, a verified phone is bound once.
TEST_F(AccountOperations, ServiceKeepsTheChangesOfEachOperation) {
    // No Reset happens in this test, so each step sees the service state left by the steps before
    // it.
    ApiResponse response;
    LoginAnswer login;
    // A first registration answers 13, which is the verify-pending code per the message keys
    // below. Repeating it for the same account answers 2, and logging in to the account before it
    // is activated answers 3.
    ASSERT_TRUE(UserRegist(L"carol", L"carolpw", response));
    EXPECT_EQ(Result(response), 13);
    ASSERT_TRUE(UserRegist(L"carol", L"carolpw", response));
    EXPECT_EQ(Result(response), 2);
    ASSERT_TRUE(UserLogin(L"carol", L"carolpw", response));
    ASSERT_TRUE(Read(response, ParseLoginAnswer, login));
    EXPECT_EQ(login.result, 3);

    // Once the password is changed, a login with the old password answers 1 and a login with the
    // new one answers 0.
    ASSERT_TRUE(SetPassword(L"alice", L"secret1", L"changed1", response));
    EXPECT_EQ(Result(response), 0);
    ASSERT_TRUE(UserLogin(L"alice", L"secret1", response));
    ASSERT_TRUE(Read(response, ParseLoginAnswer, login));
    EXPECT_EQ(login.result, 1);
    ASSERT_TRUE(UserLogin(L"alice", L"changed1", response));
    ASSERT_TRUE(Read(response, ParseLoginAnswer, login));
    EXPECT_EQ(login.result, 0);

    // Binding with code 4711 succeeds after an auth code was requested. After that, asking again
    // for the same phone answers 22 and a malformed number answers 23.
    ASSERT_TRUE(GetAuthCode(L"4915112345678", response));
    EXPECT_EQ(Result(response), 0);
    BindPhoneAnswer bound;
    ASSERT_TRUE(BindPhone(L"carol", L"4711", L"4915112345678", response));
    ASSERT_TRUE(Read(response, ParseBindPhoneAnswer, bound));
    EXPECT_EQ(bound.result, 0);
    EXPECT_EQ(bound.phoneNum, L"4915112345678");
    ASSERT_TRUE(GetAuthCode(L"4915112345678", response));
    EXPECT_EQ(Result(response), 22);
    ASSERT_TRUE(GetAuthCode(L"12ab", response));
    EXPECT_EQ(Result(response), 23);
    // Binding the phone activated the account.
    ASSERT_TRUE(UserLogin(L"carol", L"carolpw", response));
    ASSERT_TRUE(Read(response, ParseLoginAnswer, login));
    EXPECT_EQ(login.result, 0);
    EXPECT_FALSE(login.session.empty());
}

// Feeds raw answer text straight to ParseLoginAnswer, with no simulator involved.
TEST(AccountAnswers, HostileAnswersNeverClearFieldsOrCrash) {
    const struct {
        const char* text;
        bool parses;
        int32_t result;
        const wchar_t* session;
        bool managedWeb;
    } cases[] = {
        {"<root result=\"0\" session=\"S\" managedWeb=\"TRUE\"/>", true, 0, L"S", true},
        {"<root result=\"12abc\" managedWeb=\"yes\"/>", true, 12, L"kept", false},
        {"<root result=\"\"/>", true, 0, L"kept", true},
        {"<root result=\"99999999999999999999\"/>", true, 2147483647, L"kept", true},
        {"<root result=\"-3\" session=\"\xE5\xBC\xA0\"/>\x07\x01", true, -3, L"\u5F20", true},
        {"<root><unknown result=\"5\"/></root>", true, 7, L"kept", true},
        {"", false, 7, L"kept", true},
        {"no markup at all", false, 7, L"kept", true},
        {"<root result=\"1\"", false, 7, L"kept", true},
        {"<root result=\"1\" result=\"2\"/>", false, 7, L"kept", true},
    };
    // In the cases, the leading digits of "12abc" give 12, "yes" reads as false, and an empty
    // result reads as 0. A twenty-digit number is clamped to 2147483647. Bytes after a closed root
    // are ignored, and the UTF-8 session text is converted to a wide string. A result attribute on
    // a child element is not read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LoginAnswer answer;
        // The record is preset to 7, "kept" and true. This way, fields the answer does not set,
        // and all fields on a failed parse, are seen to keep these values.
        answer.result = 7;
        answer.session = L"kept";
        answer.managedWeb = true;
        // Empty text, text without markup, an unclosed tag and a duplicated attribute all return
        // false.
        EXPECT_EQ(ParseLoginAnswer(c.text, answer), c.parses);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.session, c.session);
        EXPECT_EQ(answer.managedWeb, c.managedWeb);
    }
}

// Each operation has its own function that maps a result code to a string-table key. The same code
// can mean different things: 21 names an invalid code for BindPhone but a plain failed request for
// GetAuthCode.
TEST(AccountAnswers, ResultCodesNameTheDialogsMessages) {
    const struct {
        const wchar_t* (*key)(int32_t);
        int32_t result;
        const wchar_t* expected;
    } cases[] = {
        {UserRegistMessageKey, 13, L"IDS_INFO_REGIST_VERIFY"},
        {UserRegistMessageKey, 12, L"IDS_PASS_FORMAT_ILLEGAL"},
        {UserRegistMessageKey, 3, L"IDS_ALERT_REGIST_ACCT_FAIL"},
        {SetPasswordMessageKey, 4, L"IDS_ALERT_ACCOUNT_ILLEGAL"},
        {GetPasswordMessageKey, 4, L"IDS_ALERT_ACCOUNT_NOT_FOUND"},
        {GetAuthCodeMessageKey, 22, L"IDS_PHONE_EXISTS_BIND"},
        {GetAuthCodeMessageKey, 21, L"IDS_REQUEST_FAILED"},
        {BindPhoneMessageKey, 21, L"IDS_VERIFY_CODE_INVALID"},
        {BindPhoneMessageKey, 20, L"IDS_REQUEST_FAILED"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.key(c.result), c.expected) << c.result;
    }
    // Success yields nullptr, meaning the dialog shows no message.
    EXPECT_EQ(BindPhoneMessageKey(0), nullptr);
}

}  // namespace
