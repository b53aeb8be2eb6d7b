#pragma once
// The service operations around a connection: the node catalogue, bridge delays, making and
// freeing a connection, and billing. Each request operation returns true when a server
// answered 200; the parsers never clear a field whose attribute is absent.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "webapi/api_response.h"

inline constexpr int32_t kProtocolSafe = 1;  // OpenVPN
inline constexpr int32_t kProtocolFast = 2;  // obfuscating tunnel with SOCKS client

// What MakeConnect and GetBilling tell the service about the account and the connection.
struct ConnectionReport {
    std::wstring account;
    std::wstring password;
    std::wstring session;   // of the last login answer
    std::wstring deviceId;  // never assigned by this client: sent empty
    std::wstring clientIp;  // the login answer's yourip
    std::wstring remoteIp;  // the chosen node
    std::wstring bridgeIp;  // empty without a bridge
    int32_t protocol = kProtocolFast;
    bool connected = false;
};

struct BillingAnswer {
    int32_t result = 0;
    double traffic = 0.0;     // remaining bytes
    int32_t duration = 0;     // remaining seconds
    int32_t billingType = 0;  // 1 traffic plan, 2 monthly plan, other: free plan
};

struct PingAnswer {
    int32_t result = 0;
    std::map<std::wstring, int32_t> delays;  // host → ms
};

// The account is sent even when empty.
bool ServerList(const std::wstring& account, ApiResponse& response);
// Asks for the delay of every bridge host as seen from the node `remote`; false without
// sending when `remote` or the host list is empty. Each attempt gives up after 20 s.
bool ServerPing(const std::wstring& remote, const std::vector<std::wstring>& hosts,
                ApiResponse& response);
bool MakeConnect(const ConnectionReport& report, ApiResponse& response);
// Gives up after 10 s: the disconnect goes on whatever the service says.
bool FreeConnect(const std::wstring& account, const std::wstring& session, ApiResponse& response);
bool GetBilling(const ConnectionReport& report, ApiResponse& response);

bool ParseBillingAnswer(std::string text, BillingAnswer& answer);
// Every <ping host delay/> child; a later one for the same host wins.
bool ParsePingAnswer(std::string text, PingAnswer& answer);
