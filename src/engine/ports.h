#pragma once
// Local TCP ports for the helper programs and the PAC server, and the default route.

#include <cstdint>
#include <string>

// `startPort` when no TCP socket uses it, else the first unused one of a fixed sequence
// of candidates in 1025..33792 (the same sequence in every run). After 10000 candidates the
// last one is returned even when it is in use.
uint16_t FindFreePort(uint16_t startPort);

// Nonzero (the connection's state) when a TCP socket of any state has this local port.
uint32_t IsPortInUse(uint16_t port);

// Next hop of the first default route (destination 0.0.0.0) as dotted text, "" when none.
std::wstring DefaultGatewayAddress();
// Interface index of the first default route, -1 when none.
int32_t DefaultRouteInterface();
