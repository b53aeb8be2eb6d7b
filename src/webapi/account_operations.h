#pragma once
// The account operations of the web API: log in, register, resend the activation mail,
// recover and change the password, and bind a mobile phone number. Each request operation
// returns true when a server answered 200; its parser reads the deciphered answer and never
// clears a field whose attribute is absent.

#include <cstdint>
#include <string>

#include "webapi/api_response.h"

struct ResultAnswer {
    int32_t result = 0;
};

struct LoginAnswer {
    int32_t result = 0;
    std::wstring version;
    std::wstring session;
    std::wstring lastLogin;
    std::wstring username;  // tunnel credentials, distinct from the account's own
    std::wstring password;
    std::wstring yourip;
    std::wstring phoneNum;
    bool managedWeb = false;
};

struct BindPhoneAnswer {
    int32_t result = 0;
    std::wstring phoneNum;  // as the service recorded it
};

struct LocationAnswer {
    int32_t result = 0;
    std::wstring yourip;
    std::wstring isocode;
    std::wstring telcode;
};

bool UserLogin(const std::wstring& account, const std::wstring& password, ApiResponse& response);
bool UserRegist(const std::wstring& account, const std::wstring& password, ApiResponse& response);
bool SendActive(const std::wstring& account, ApiResponse& response);
bool GetPassword(const std::wstring& account, ApiResponse& response);
bool SetPassword(const std::wstring& account, const std::wstring& oldPassword,
                 const std::wstring& newPassword, ApiResponse& response);
bool GetLocation(ApiResponse& response);
// `phoneNum` is the country's calling code immediately followed by the typed number.
bool GetAuthCode(const std::wstring& phoneNum, ApiResponse& response);
bool BindPhone(const std::wstring& account, const std::wstring& authCode,
               const std::wstring& phoneNum, ApiResponse& response);

// UserRegist, SendActive, GetPassword, SetPassword and GetAuthCode answer only a result.
bool ParseResultAnswer(std::string text, ResultAnswer& answer);
bool ParseLoginAnswer(std::string text, LoginAnswer& answer);
bool ParseBindPhoneAnswer(std::string text, BindPhoneAnswer& answer);
bool ParseLocationAnswer(std::string text, LocationAnswer& answer);
