/*
 * Sends one ICMP echo request to an IPv4 address and measures the time until its reply, using
 * either an unprivileged ping socket or a raw socket. DetectIcmpSocket picks the first kind the
 * process may open. IcmpEcho opens a new socket of that kind on each call, builds and checksums
 * the request, then polls until a matching reply arrives or the time-out passes. A shared atomic
 * counter gives each echo its own numbers.
 */
#include "platform/icmp.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace platform {

namespace {

// Read with fetch_add, so concurrent IcmpEcho calls get distinct values; the low 16 bits become
// the sequence, and the high 16 bits are mixed into the identifier.
std::atomic<uint32_t> nextEcho{1};

int OpenEchoSocket(IcmpSocketKind kind) {
    switch (kind) {
        case IcmpSocketKind::kPing:
            return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        case IcmpSocketKind::kRaw:
            return socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        case IcmpSocketKind::kNone:
            break;
    }
    return -1;
}

uint16_t InternetChecksum(const std::vector<uint8_t>& bytes) {
    uint32_t sum = 0;
    // Sums the bytes as 16-bit words in memory order; a one's-complement sum does not depend on
    // byte order, so the result can be stored in the header as it is.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint16_t word;
        std::memcpy(&word, &bytes[i], sizeof word);
        sum += word;
    }
    // With an odd length the loop leaves the last byte out, and it is added here.
    if (bytes.size() % 2 != 0) {
        sum += bytes.back();
    }
    // Folds carries back into the low 16 bits; for example, 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
    // The complement of the total is the checksum.
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// The ICMP part of a received datagram: raw sockets deliver the IP header too.
const icmphdr* EchoReplyIn(const uint8_t* data, size_t size, IcmpSocketKind kind) {
    if (kind == IcmpSocketKind::kRaw) {
        if (size < sizeof(iphdr)) {
            return nullptr;
        }
        // The low nibble of the first IP byte is the header length in 32-bit words, so 0x45 gives
        // 20 bytes; a length below the minimum header or beyond the datagram is rejected.
        size_t headerLength = static_cast<size_t>(data[0] & 0x0F) * 4;
        if (headerLength < sizeof(iphdr) || size < headerLength) {
            return nullptr;
        }
        data += headerLength;
        size -= headerLength;
    }
    if (size < sizeof(icmphdr)) {
        return nullptr;
    }
    const auto* reply = reinterpret_cast<const icmphdr*>(data);
    // Anything other than an echo reply counts as no reply.
    return reply->type == ICMP_ECHOREPLY ? reply : nullptr;
}

}  // namespace

IcmpSocketKind DetectIcmpSocket() {
    // The ping kind is tried first. The probe socket is closed at once and only the kind is kept.
    for (IcmpSocketKind kind : {IcmpSocketKind::kPing, IcmpSocketKind::kRaw}) {
        int fd = OpenEchoSocket(kind);
        if (fd >= 0) {
            close(fd);
            return kind;
        }
    }
    return IcmpSocketKind::kNone;
}

int32_t IcmpEcho(IcmpSocketKind kind, uint32_t address, std::string_view payload,
                 uint32_t timeoutMs) {
    int fd = OpenEchoSocket(kind);
    if (fd < 0) {
        return -1;
    }
    uint32_t echo = nextEcho.fetch_add(1);
    // Ping sockets get their identifier from the kernel; raw sockets see every reply on the
    // machine, so identifier and sequence together tell ours apart.
    const uint16_t id =
        static_cast<uint16_t>(htons(static_cast<uint16_t>(getpid() ^ (echo >> 16))));
    const uint16_t sequence = htons(static_cast<uint16_t>(echo));
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = id;
    header.un.echo.sequence = sequence;
    const auto* headerBytes = reinterpret_cast<const uint8_t*>(&header);
    std::vector<uint8_t> request(headerBytes, headerBytes + sizeof header);
    request.insert(request.end(), payload.begin(), payload.end());
    // The checksum is taken while the field is still zero from value-initialisation, then the
    // header is copied again over the start of the request to carry it.
    header.checksum = InternetChecksum(request);
    std::copy(headerBytes, headerBytes + sizeof header, request.begin());

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    const uint32_t start = TickCount();
    int32_t result = -1;
    // Only a complete send starts the wait; otherwise the result stays -1.
    if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) == static_cast<ssize_t>(request.size())) {
        uint8_t reply[1500];
        for (;;) {
            // Unsigned subtraction keeps elapsed right across a wrap of the tick counter. Each
            // pass waits only for the time left, so stray replies cannot stretch the wait, and a
            // zero time-out returns -1 without waiting.
            uint32_t elapsed = TickCount() - start;
            if (elapsed >= timeoutMs) {
                break;
            }
            pollfd waitFor{fd, POLLIN, 0};
            if (poll(&waitFor, 1, static_cast<int>(timeoutMs - elapsed)) <= 0) {
                break;
            }
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            ssize_t got = recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from),
                                   &fromLength);
            // A failed or empty receive just checks the deadline again.
            if (got <= 0) {
                continue;
            }
            const icmphdr* echoReply = EchoReplyIn(reply, static_cast<size_t>(got), kind);
            // Besides the echo-reply type, the sender must be the target and the sequence must
            // match; the identifier is compared only on raw sockets.
            bool ours = echoReply != nullptr && from.sin_addr.s_addr == address &&
                        echoReply->un.echo.sequence == sequence &&
                        (kind == IcmpSocketKind::kPing || echoReply->un.echo.id == id);
            if (ours) {
                // The tick difference from before sendto to the matching receive.
                result = static_cast<int32_t>(TickCount() - start);
                break;
            }
        }
    }
    close(fd);
    return result;
}

}  // namespace platform
