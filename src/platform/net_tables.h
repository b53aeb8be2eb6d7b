#pragma once
// The kernel's IPv4 routing and TCP connection tables, as the text the kernel prints.

#include <cstdint>
#include <string>

namespace platform {

bool ReadIPv4RouteTable(std::string& text);
bool ReadIPv4TcpTable(std::string& text);
// IPv6 sockets too: here an IPv6 socket on a port also takes that port from IPv4 (dual stack).
bool ReadIPv6TcpTable(std::string& text);

// Index of a network interface by name; -1 when there is none.
int32_t InterfaceIndex(const std::string& name);

}  // namespace platform
