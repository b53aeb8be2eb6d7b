/*
 * Turns each service operation into an ApiCall for SendApiRequest and reads the billing and ping
 * answers through AnswerFrame. Each request function returns SendApiRequest's result unchanged.
 * Each parser returns false and leaves its answer untouched when the frame does not parse;
 * otherwise it writes only what the answer carries.
 */
#include "webapi/service_operations.h"

#include <utility>

#include "app/strings.h"
#include "webapi/answer_frame.h"
#include "webapi/request_envelope.h"

namespace {

// Seconds for FreeConnect's whole transfer; it travels as the third member of its ApiCall.
constexpr int32_t kFreeConnectTimeout = 10;
// The bridge dialog waits for this answer; a service that never answers must not keep its
// worker (and the request) alive for good.
constexpr int32_t kServerPingTimeout = 20;

// Each host is followed by a space, so {"a", "b"} gives "a b " with a trailing space. No hosts
// give empty text, which as ServerPing's required "hosts" parameter stops the request before
// sending.
std::wstring HostList(const std::vector<std::wstring>& hosts) {
    std::wstring list;
    for (const std::wstring& host : hosts) {
        list += host + L" ";
    }
    return list;
}

}  // namespace

bool ServerList(const std::wstring& account, ApiResponse& response) {
    // The account is not required, so an empty one is still sent rather than stopping the request.
    return SendApiRequest({"Win/1.1/ServerList", {{"account", account, false}}}, response);
}

bool ServerPing(const std::wstring& remote, const std::vector<std::wstring>& hosts,
                ApiResponse& response) {
    // Both parameters are required. The call is bare because the host list can outgrow the URL
    // length limit.
    ApiCall call{"Win/1.1/ServerPing", {{"remote", remote}, {"hosts", HostList(hosts)}}};
    call.bare = true;
    call.timeout = kServerPingTimeout;
    return SendApiRequest(call, response);
}

bool MakeConnect(const ConnectionReport& report, ApiResponse& response) {
    // Only the account is required; every other field may be empty, and the protocol travels as
    // text.
    return SendApiRequest({"Win/1.0/MakeConnect",
                           {{"account", report.account},
                            {"password", report.password, false},
                            {"protocol", IntToText(report.protocol), false},
                            {"session", report.session, false},
                            {"deviceId", report.deviceId, false},
                            {"clientIp", report.clientIp, false},
                            {"remoteIp", report.remoteIp, false},
                            {"bridgeIp", report.bridgeIp, false}}},
                          response);
}

bool FreeConnect(const std::wstring& account, const std::wstring& session, ApiResponse& response) {
    return SendApiRequest({"Win/1.1/FreeConnect",
                           {{"account", account}, {"session", session, false}},
                           kFreeConnectTimeout},
                          response);
}

// The same report as MakeConnect, plus the connection state as "1" or "0".
bool GetBilling(const ConnectionReport& report, ApiResponse& response) {
    return SendApiRequest({"Win/1.0/GetBilling",
                           {{"account", report.account},
                            {"password", report.password, false},
                            {"session", report.session, false},
                            {"deviceId", report.deviceId, false},
                            {"clientIp", report.clientIp, false},
                            {"remoteIp", report.remoteIp, false},
                            {"bridgeIp", report.bridgeIp, false},
                            {"connected", report.connected ? L"1" : L"0", false},
                            {"protocol", IntToText(report.protocol), false}}},
                          response);
}

bool ParseBillingAnswer(std::string text, BillingAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    // Each read writes its field only when the root carries that attribute, so a caller's defaults
    // survive a sparse answer.
    const tinyxml2::XMLElement& root = *frame.Root();
    ReadInteger(root, "result", answer.result);
    ReadReal(root, "traffic", answer.traffic);
    ReadInteger(root, "duration", answer.duration);
    ReadInteger(root, "billingType", answer.billingType);
    return true;
}

bool ParsePingAnswer(std::string text, PingAnswer& answer) {
    AnswerFrame frame;
    if (!frame.Parse(std::move(text))) {
        return false;
    }
    ReadInteger(*frame.Root(), "result", answer.result);
    for (const auto* ping = frame.Root()->FirstChildElement("ping"); ping != nullptr;
         ping = ping->NextSiblingElement("ping")) {
        // A child lacking either attribute is skipped, so it neither adds a host nor records a
        // zero delay.
        if (ping->Attribute("host") == nullptr || ping->Attribute("delay") == nullptr) {
            continue;
        }
        std::wstring host;
        int32_t delay = 0;
        ReadText(*ping, "host", host);
        ReadInteger(*ping, "delay", delay);
        // Delays already in the map from an earlier parse into the same answer are kept.
        answer.delays[host] = delay;
    }
    return true;
}
