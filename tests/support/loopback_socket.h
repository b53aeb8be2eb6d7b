#pragma once
// TCP sockets on 127.0.0.1 (or ::1) that the tests own. Listening, the kernel completes every
// connection and nobody ever answers: the server that hangs a client. Not listening, the port is
// held (no one else can take it while the test runs) and every connection is refused at once:
// the server that is simply not there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace test_support {

class LoopbackSocket {
public:
    // On `port`, or on one the kernel picks when it is 0.
    explicit LoopbackSocket(bool listening, bool ipv6 = false, uint16_t port = 0)
        : fd_(socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        sockaddr_in6 address6{};
        address6.sin6_family = AF_INET6;
        address6.sin6_addr = in6addr_loopback;
        address6.sin6_port = htons(port);
        auto* bound =
            ipv6 ? reinterpret_cast<sockaddr*>(&address6) : reinterpret_cast<sockaddr*>(&address);
        socklen_t length = ipv6 ? sizeof address6 : sizeof address;
        if (fd_ < 0 || bind(fd_, bound, length) != 0 || (listening && listen(fd_, 1024) != 0) ||
            getsockname(fd_, bound, &length) != 0) {
            return;
        }
        port_ = ntohs(ipv6 ? address6.sin6_port : address.sin_port);
    }
    ~LoopbackSocket() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    uint16_t Port() const { return port_; }  // 0 when the socket could not be set up

private:
    int fd_;
    uint16_t port_ = 0;
};

}  // namespace test_support
