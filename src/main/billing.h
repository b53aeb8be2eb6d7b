#pragma once
// The account's billing state: what the account area shows, when the balance reminder is due,
// and the worker that asks the service every minute while connected.

#include <cstdint>
#include <optional>
#include <string>

#include "main/connection_context.h"
#include "main/status_messages.h"

struct AccountAreaTexts {
    std::wstring plan;
    std::wstring traffic;
    std::wstring time;
};
AccountAreaTexts AccountAreaFor(const BillingAnswer& answer, const StringLookup& lookup);

// Hours below a whole day, else days; two decimals and the unit's text, no space.
std::wstring RemainingTimeText(int32_t seconds, const StringLookup& lookup);

// The reminder before a connection when little traffic or time is left; none when enough is.
std::optional<std::wstring> BalanceReminder(const BillingAnswer& answer,
                                            const StringLookup& lookup);

inline constexpr unsigned MSG_BILLING_PROMPT = 101025;
inline constexpr int kBillingFailureLimit = 5;

// GetBilling for the node; on success the account area shows the answer.
bool RunBillingQuery(ConnectionContext& context, const std::wstring& nodeIp, BillingAnswer& answer);

// One query while logged in; a query a minute while connected, ending the connection after
// five failures in a row or on a non-zero code.
void RunBillingWorker(ConnectionContext& context);
