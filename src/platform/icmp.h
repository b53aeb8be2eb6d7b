#pragma once
// ICMP echo over IPv4. The kernel may allow unprivileged ping sockets; otherwise a raw socket
// (which needs the right to open one) does the same work.

#include <cstdint>
#include <string_view>

namespace platform {

enum class IcmpSocketKind { kNone, kPing, kRaw };

// The kind of echo socket this process can open, kNone when neither.
IcmpSocketKind DetectIcmpSocket();

// Sends one echo request carrying `payload` to `address` (network byte order) on a socket of
// its own, so that concurrent echoes never take each other's replies. Round-trip time in ms,
// or -1 when no reply came within `timeoutMs`.
int32_t IcmpEcho(IcmpSocketKind kind, uint32_t address, std::string_view payload,
                 uint32_t timeoutMs);

}  // namespace platform
