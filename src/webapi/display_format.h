#pragma once
// How answers of the web API are shown: the billing values of the account area and the
// message keys of the account operations' result codes. Keys name texts of the skin's string
// table; the caller looks them up.

#include <cstdint>
#include <string>

// Remaining time: days when at least one whole day is left, else hours, with two decimals.
struct RemainingTime {
    std::wstring number;  // "1.00", "24.00"
    bool inDays = false;
    const wchar_t* UnitKey() const { return inDays ? L"IDS_DAY" : L"IDS_HOUR"; }
};
RemainingTime SplitRemainingTime(int32_t seconds);
// The number and the looked-up unit text joined without a space: "1.50Days".
std::wstring FormatRemainingTime(int32_t seconds, const std::wstring& dayText,
                                 const std::wstring& hourText);

// IDS_TRAFFIC_MEAL (1), IDS_MONTHLY_MEAL (2) or IDS_FREE_MEAL (any other plan type).
const wchar_t* PlanNameKey(int32_t billingType);

// The message the dialogs show for a parsed result of each account operation; any value not
// listed gives the operation's generic failure.
const wchar_t* UserRegistMessageKey(int32_t result);
const wchar_t* GetPasswordMessageKey(int32_t result);
const wchar_t* SetPasswordMessageKey(int32_t result);
const wchar_t* GetAuthCodeMessageKey(int32_t result);
// Null for 0: the binding succeeded and the dialog closes without a message.
const wchar_t* BindPhoneMessageKey(int32_t result);
