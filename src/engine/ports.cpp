/*
 * Finds unused local TCP ports from the system's IPv4 and IPv6 TCP tables, and the default route
 * from the IPv4 route table. Each table is read as text by the platform layer and parsed by
 * net_table_parser functions.
 */
#include "engine/ports.h"

#include <optional>

#include "app/strings.h"
#include "engine/net_table_parser.h"
#include "platform/c_rand.h"
#include "platform/net_tables.h"

namespace {

constexpr int kMaxPortTries = 10000;

// Reads and parses the table on every call; nothing when it cannot be read or holds no default
// route.
std::optional<RouteRow> FirstDefaultRoute() {
    std::string text;
    if (!platform::ReadIPv4RouteTable(text)) {
        return std::nullopt;
    }
    std::vector<RouteRow> rows = ParseRouteTable(text);
    const RouteRow* route = FindDefaultRoute(rows);
    return route ? std::optional<RouteRow>(*route) : std::nullopt;
}

}  // namespace

uint16_t FindFreePort(uint16_t startPort) {
    uint16_t candidate = startPort;
    // startPort is the first candidate; the loop stops at the first one no table lists.
    for (int tries = 0; tries < kMaxPortTries && IsPortInUse(candidate); ++tries) {
        candidate = static_cast<uint16_t>(platform::CRand() % 65535 + 1025);
    }
    return candidate;
}

// A dual-stack IPv6 socket holds the IPv4 port as well, so the helper that got the port
// could not listen on it: IPv6 sockets count too.
uint32_t IsPortInUse(uint16_t port) {
    // A table that cannot be read is skipped, so its ports count as free.
    for (bool (*read)(std::string&) : {platform::ReadIPv4TcpTable, platform::ReadIPv6TcpTable}) {
        std::string text;
        if (!read(text)) {
            continue;
        }
        for (const TcpRow& row : ParseTcpTable(text)) {
            if (row.localPort == port) {
                return row.state;
            }
        }
    }
    return 0;
}

std::wstring DefaultGatewayAddress() {
    std::optional<RouteRow> route = FirstDefaultRoute();
    return route ? AnsiToWide(DottedAddress(route->gateway)) : L"";
}

int32_t DefaultRouteInterface() {
    std::optional<RouteRow> route = FirstDefaultRoute();
    // -1 when there is no default route.
    return route ? platform::InterfaceIndex(route->interfaceName) : -1;
}
