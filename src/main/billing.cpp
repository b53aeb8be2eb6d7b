/*
 * Turns billing answers into account-area and reminder texts and runs a connection's billing loop.
 * RunBillingQuery builds the report from the account snapshot and session, asks the service, and
 * pushes the answer to the account area only on success. RunBillingWorker repeats the query every
 * billingIntervalMs while connected, counting failures in a row in session.billingFailures. It
 * sends the disconnect stage when that count reaches the limit or when an answered query carries a
 * non-zero result.
 */
#include "main/billing.h"

#include "app/strings.h"
#include "main/connect_stages.h"
#include "webapi/display_format.h"

namespace {

constexpr double kBytesPerMebibyte = 1048576.0;
// Enough left that no reminder is shown: more than this many MiB, or more seconds.
constexpr double kReminderTrafficMiB = 199.99;
constexpr int32_t kReminderSeconds = 3500;
constexpr int32_t kTrafficPlan = 1;
constexpr int32_t kMonthlyPlan = 2;

}  // namespace

std::wstring RemainingTimeText(int32_t seconds, const StringLookup& lookup) {
    return FormatRemainingTime(seconds, lookup(L"IDS_DAY"), lookup(L"IDS_HOUR"));
}

AccountAreaTexts AccountAreaFor(const BillingAnswer& answer, const StringLookup& lookup) {
    return {lookup(PlanNameKey(answer.billingType)), FormatSize(answer.traffic),
            RemainingTimeText(answer.duration, lookup)};
}

std::optional<std::wstring> BalanceReminder(const BillingAnswer& answer,
                                            const StringLookup& lookup) {
    // Either measure above its threshold suppresses the reminder; for example 150 MiB left but
    // 4000 seconds gives none, since 4000 > 3500.
    if (answer.traffic / kBytesPerMebibyte > kReminderTrafficMiB ||
        answer.duration > kReminderSeconds) {
        return std::nullopt;
    }
    std::wstring trafficText;
    std::wstring timeText;
    // Only the plan's own quantity is filled; the other stays empty and still goes to the balance
    // format, as both do for any other plan type.
    if (answer.billingType == kTrafficPlan) {
        const std::wstring format = lookup(L"IDS_INFO_REMAIN_TRAFFIC");
        trafficText = FormatText(format.c_str(), FormatSize(answer.traffic).c_str());
    } else if (answer.billingType == kMonthlyPlan) {
        const std::wstring format = lookup(L"IDS_INFO_REMAIN_DURATION");
        timeText = FormatText(format.c_str(), RemainingTimeText(answer.duration, lookup).c_str());
    }
    const std::wstring format = lookup(L"IDS_INFO_BALANCE_REMIND");
    return FormatText(format.c_str(), trafficText.c_str(), timeText.c_str());
}

ConnectionReport MakeConnectionReport(const ConnectionContext& context,
                                      const std::wstring& nodeIp) {
    const AccountRecord account = context.account.Snapshot();
    ConnectionReport report;
    report.account = account.Account;
    report.password = account.Password;
    report.session = account.Session;
    report.clientIp = account.LastLoginIP;
    report.remoteIp = nodeIp;
    if (auto bridge = context.session.SelectedBridge()) {
        report.bridgeIp = bridge->ip;
    }
    report.protocol = context.session.fastMode ? kProtocolFast : kProtocolSafe;
    report.connected = context.session.connected;
    return report;
}

bool RunBillingQuery(ConnectionContext& context, const std::wstring& nodeIp,
                     BillingAnswer& answer) {
    if (!context.service.QueryBilling(MakeConnectionReport(context, nodeIp), answer)) {
        return false;
    }
    context.accountArea.ShowBilling(answer);
    return true;
}

void RunBillingWorker(ConnectionContext& context) {
    SessionValues& session = context.session;
    BillingAnswer answer;
    answer.result = -1;
    session.billingFailures = 0;
    for (;;) {
        const bool answered = RunBillingQuery(context, session.BillingNodeAddress(), answer);
        if (!session.connected) {
            return;
        }
        // A success resets the count; for example fail, fail, success, fail leaves 1, so only five
        // failures in a row reach the limit.
        session.billingFailures = answered ? 0 : session.billingFailures + 1;
        if (session.billingFailures >= kBillingFailureLimit || (answered && answer.result != 0)) {
            context.window.SendStage(kStageDisconnect, answer.result);
            return;
        }
        // A true result from waiting on the stopping signal, or a disconnect during the wait, ends
        // the worker without another query.
        if (context.workers.stopping.Wait(context.billingIntervalMs) || !session.connected) {
            return;
        }
    }
}
