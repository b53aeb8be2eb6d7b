#pragma once
// Client-side IPv4 probes: address text, name lookup and the time a TCP connect takes.
// Addresses are 32-bit values in network byte order.

#include <cstdint>
#include <string>

namespace platform {

// Dotted IPv4 text as inet_addr reads it ("127.1" included); no name lookup.
bool ParseIPv4(const std::string& text, uint32_t& address);

// First IPv4 address of a host name or dotted text.
bool ResolveIPv4(const std::string& host, uint32_t& address);

// Milliseconds a blocking connect took, with send and receive time-outs of `timeoutMs` on the
// socket; -1 when no socket could be made or the connect failed.
int32_t TcpConnectTime(uint32_t address, uint16_t port, uint32_t timeoutMs);

}  // namespace platform
