/*
 * Builds each account request from an API path and its named parameters, then hands it to
 * SendApiRequest, which fills `response`. The parsers parse a deciphered answer text into an
 * AnswerFrame and read attributes of its root element into an answer struct. A parse failure
 * returns false and writes nothing. Success returns true even when attributes are absent, and
 * absent attributes leave their fields as they were.
 */
#include "webapi/account_operations.h"

#include <utility>

#include "webapi/answer_frame.h"
#include "webapi/request_envelope.h"

namespace {

// The verification code is sent for this service (the only one the client knows).
constexpr wchar_t kAuthCodeService[] = L"1";

}  // namespace

bool UserLogin(const std::wstring& account, const std::wstring& password, ApiResponse& response) {
    return SendApiRequest({"Win/1.0/UserLogin", {{"account", account}, {"password", password}}},
                          response);
}

bool UserRegist(const std::wstring& account, const std::wstring& password, ApiResponse& response) {
    // Unlike the login, the password parameter here carries a third value, false; SetPassword does
    // the same for both of its passwords.
    return SendApiRequest(
        {"Win/1.0/UserRegist", {{"account", account}, {"password", password, false}}}, response);
}

bool SendActive(const std::wstring& account, ApiResponse& response) {
    return SendApiRequest({"Win/1.0/SendActive", {{"account", account}}}, response);
}

bool GetPassword(const std::wstring& account, ApiResponse& response) {
    return SendApiRequest({"Win/1.0/GetPassword", {{"account", account}}}, response);
}

bool SetPassword(const std::wstring& account, const std::wstring& oldPassword,
                 const std::wstring& newPassword, ApiResponse& response) {
    return SendApiRequest(
        {"Win/1.0/SetPassword",
         {{"account", account}, {"oldpwd", oldPassword, false}, {"newpwd", newPassword, false}}},
        response);
}

bool GetLocation(ApiResponse& response) {
    // Sends no parameters; its answer is read with ParseLocationAnswer.
    return SendApiRequest({"Win/1.0/GetLocation", {}}, response);
}

bool GetAuthCode(const std::wstring& phoneNum, ApiResponse& response) {
    // This and BindPhone use the AOS/1.0 paths; every other operation here uses Win/1.0.
    return SendApiRequest(
        {"AOS/1.0/GetAuthCode", {{"phoneNum", phoneNum}, {"service", kAuthCodeService}}}, response);
}

bool BindPhone(const std::wstring& account, const std::wstring& authCode,
               const std::wstring& phoneNum, ApiResponse& response) {
    return SendApiRequest({"AOS/1.0/BindPhone",
                           {{"account", account}, {"authcode", authCode}, {"phoneNum", phoneNum}}},
                          response);
}

bool ParseResultAnswer(std::string text, ResultAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    // The root is dereferenced only after a successful Parse. A missing result attribute leaves
    // answer.result as it was, 0 on a fresh struct.
    ReadInteger(*frame.Root(), "result", answer.result);
    return true;
}

bool ParseLoginAnswer(std::string text, LoginAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    // Every field comes from the same root element. Because absent attributes leave their fields
    // unchanged, a reused struct can keep values from an earlier answer.
    const tinyxml2::XMLElement& root = *frame.Root();
    ReadInteger(root, "result", answer.result);
    ReadText(root, "version", answer.version);
    ReadText(root, "session", answer.session);
    ReadText(root, "lastLogin", answer.lastLogin);
    ReadText(root, "username", answer.username);
    ReadText(root, "password", answer.password);
    ReadText(root, "yourip", answer.yourip);
    ReadText(root, "phoneNum", answer.phoneNum);
    // managedWeb stays false on a fresh struct when the attribute is absent.
    ReadBool(root, "managedWeb", answer.managedWeb);
    return true;
}

bool ParseBindPhoneAnswer(std::string text, BindPhoneAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    // The result and the phone number are read independently; either may be present without the
    // other.
    ReadInteger(*frame.Root(), "result", answer.result);
    ReadText(*frame.Root(), "phoneNum", answer.phoneNum);
    return true;
}

bool ParseLocationAnswer(std::string text, LocationAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    const tinyxml2::XMLElement& root = *frame.Root();
    // The same rules hold here: the three strings and the result keep their old values when their
    // attributes are absent.
    ReadInteger(root, "result", answer.result);
    ReadText(root, "yourip", answer.yourip);
    ReadText(root, "isocode", answer.isocode);
    ReadText(root, "telcode", answer.telcode);
    return true;
}
