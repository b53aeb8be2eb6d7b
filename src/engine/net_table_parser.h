#pragma once
// Readers of the kernel's IPv4 route and TCP tables as printed in /proc/net. Lines that do not
// have the expected shape are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RouteRow {
    std::string interfaceName;
    uint32_t destination = 0;  // network byte order, as the kernel prints it
    uint32_t gateway = 0;
    uint32_t mask = 0;
};

struct TcpRow {
    uint16_t localPort = 0;
    uint32_t state = 0;  // the kernel's connection state, never 0
};

std::vector<RouteRow> ParseRouteTable(std::string_view text);
std::vector<TcpRow> ParseTcpTable(std::string_view text);

// The first row whose destination is 0.0.0.0 (the mask is not looked at); null when none.
const RouteRow* FindDefaultRoute(const std::vector<RouteRow>& rows);

// The kernel prints addresses as the hexadecimal of the value in network byte order on this
// machine; dotted text of such a value.
std::string DottedAddress(uint32_t networkOrder);
