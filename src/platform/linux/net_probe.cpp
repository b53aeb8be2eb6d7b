/*
 * Turns IPv4 text or host names into addresses in network byte order, and times a TCP connect to a
 * port. TcpConnectTime returns the tick difference across connect, or -1 on any failure.
 */
#include "platform/net_probe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/clock.h"

namespace platform {

bool ParseIPv4(const std::string& text, uint32_t& address) {
    in_addr parsed{};
    // inet_aton also accepts shortened forms such as "10.1".
    if (inet_aton(text.c_str(), &parsed) == 0) {
        return false;
    }
    address = parsed.s_addr;
    return true;
}

bool ResolveIPv4(const std::string& host, uint32_t& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return false;
    }
    // Only the first result is used; asking for stream sockets keeps each address from being
    // listed once per socket type.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

int32_t TcpConnectTime(uint32_t address, uint16_t port, uint32_t timeoutMs) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    timeval limit{};
    limit.tv_sec = timeoutMs / 1000;
    // For 1500 ms this is 1 s and 500000 µs. A time-out of 0 leaves both zero, which the socket
    // options treat as no limit.
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    // The send time-out also bounds a blocking connect.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    uint32_t start = TickCount();
    int result = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    uint32_t elapsed = TickCount() - start;
    close(fd);
    return result == 0 ? static_cast<int32_t>(elapsed) : -1;
}

}  // namespace platform
