/*
 * Turns a count of remaining seconds into a number with two decimals in days or hours, and maps
 * plan types and result codes to keys of the string table. Every key lookup goes through KeyOf,
 * which scans a short list of known codes and falls back to a default chosen for each operation.
 */
#include "webapi/display_format.h"

#include <initializer_list>

#include "app/strings.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerHour = 3600.0;

struct ResultKey {
    int32_t result;
    const wchar_t* key;
};

// A linear scan in list order: the first matching entry wins, and a listed key may itself be null,
// which the caller then gets instead of the fallback.
const wchar_t* KeyOf(int32_t result, std::initializer_list<ResultKey> known,
                     const wchar_t* otherwise) {
    for (const ResultKey& entry : known) {
        if (entry.result == result) {
            return entry.key;
        }
    }
    return otherwise;
}

}  // namespace

RemainingTime SplitRemainingTime(int32_t seconds) {
    // Dividing in double keeps the fraction: 129600 seconds give 1.5 days, shown as "1.50"; a
    // negative count also falls below one day.
    const double days = seconds / kSecondsPerDay;
    if (days < 1.0) {
        // Below one day the hours are shown: 5400 seconds give "1.50", and 86399 seconds round to
        // "24.00" hours.
        return {FormatText(L"%.2f", seconds / kSecondsPerHour), false};
    }
    return {FormatText(L"%.2f", days), true};
}

std::wstring FormatRemainingTime(int32_t seconds, const std::wstring& dayText,
                                 const std::wstring& hourText) {
    const RemainingTime time = SplitRemainingTime(seconds);
    const std::wstring& unit = time.inDays ? dayText : hourText;
    // The unit comes from texts the caller has already looked up, so this function never reads the
    // string table itself.
    return FormatText(L"%s%s", time.number.c_str(), unit.c_str());
}

const wchar_t* PlanNameKey(int32_t billingType) {
    return KeyOf(billingType, {{1, L"IDS_TRAFFIC_MEAL"}, {2, L"IDS_MONTHLY_MEAL"}},
                 L"IDS_FREE_MEAL");
}

const wchar_t* UserRegistMessageKey(int32_t result) {
    return KeyOf(result,
                 {{0, L"IDS_INFO_REGIST_SUCCEED"},
                  {2, L"IDS_ALERT_ACCOUNT_EXISTS"},
                  {5, L"IDS_ALERT_ACCOUNT_ILLEGAL"},
                  {12, L"IDS_PASS_FORMAT_ILLEGAL"},
                  {13, L"IDS_INFO_REGIST_VERIFY"}},
                 L"IDS_ALERT_REGIST_ACCT_FAIL");
}

const wchar_t* GetPasswordMessageKey(int32_t result) {
    return KeyOf(result, {{0, L"IDS_INFO_FIND_PWD_SUCCEED"}, {4, L"IDS_ALERT_ACCOUNT_NOT_FOUND"}},
                 L"IDS_ALERT_FIND_PWD_FAIL");
}

const wchar_t* SetPasswordMessageKey(int32_t result) {
    return KeyOf(result,
                 {{0, L"IDS_INFO_SETPWD_SUCCEED"},
                  {1, L"IDS_ALERT_OLD_PASS_ILLEGAL"},
                  {4, L"IDS_ALERT_ACCOUNT_ILLEGAL"}},
                 L"IDS_ALERT_SETPASSWORD_FAIL");
}

const wchar_t* GetAuthCodeMessageKey(int32_t result) {
    return KeyOf(result,
                 {{0, L"IDS_REQ_CODE_SUCCEED"},
                  {1, L"IDS_ALERT_AUTH_FAILED"},
                  {4, L"IDS_ALERT_ACCOUNT_NOT_FOUND"},
                  {20, L"IDS_REQUEST_LIMITED"},
                  {22, L"IDS_PHONE_EXISTS_BIND"},
                  {23, L"IDS_ALERT_PHONE_INVALID"}},
                 L"IDS_REQUEST_FAILED");
}

const wchar_t* BindPhoneMessageKey(int32_t result) {
    // Result 0 maps to null through KeyOf, so success carries no message, while unlisted codes
    // still fall back to IDS_REQUEST_FAILED.
    return KeyOf(result,
                 {{0, nullptr},
                  {4, L"IDS_ALERT_ACCOUNT_NOT_FOUND"},
                  {21, L"IDS_VERIFY_CODE_INVALID"},
                  {23, L"IDS_ALERT_PHONE_INVALID"}},
                 L"IDS_REQUEST_FAILED");
}
