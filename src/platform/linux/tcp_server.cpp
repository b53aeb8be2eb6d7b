/*
 * Wraps blocking IPv4 TCP sockets in a listener bound only to loopback and in connections whose
 * receive and send wait with poll against a deadline taken once per call. Listen binds, Accept
 * hands out TcpConnection objects that own their descriptors, and Interrupt shuts a socket down so
 * that a wait on another thread returns.
 */
#include "platform/tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, never negative.
int RemainingMs(SteadyClock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the descriptor is ready for `events`; false on time-out or error.
bool WaitReady(int descriptor, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd entry{descriptor, events, 0};
        // After an EINTR the loop polls again with the time then left, so the whole wait never
        // outlasts the deadline; a deadline already past polls once without waiting.
        int ready = poll(&entry, 1, RemainingMs(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

SteadyClock::time_point DeadlineAfter(uint32_t timeoutMs) {
    return SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

std::unique_ptr<TcpConnection> TcpConnection::Connect(const char* ipv4Address, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, ipv4Address, &address.sin_addr) != 1) {
        return nullptr;
    }
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return nullptr;
    }
    // The connection owns the descriptor before connect, so a failed connect closes it when the
    // object is dropped.
    auto connection = std::make_unique<TcpConnection>(descriptor);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        return nullptr;
    }
    return connection;
}

TcpConnection::~TcpConnection() {
    close(descriptor_);
}

int TcpConnection::Receive(char* buffer, size_t size, uint32_t timeoutMs) {
    auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        if (!WaitReady(descriptor_, POLLIN, deadline)) {
            return -1;
        }
        // MSG_DONTWAIT keeps a readiness that vanished between poll and recv from blocking; EAGAIN
        // then goes back to waiting on the same deadline.
        ssize_t received = recv(descriptor_, buffer, size, MSG_DONTWAIT);
        if (received >= 0) {
            return static_cast<int>(received);
        }
        // A reset peer is reported as 0, the same as an orderly end of stream.
        if (errno == ECONNRESET) {
            return 0;
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            return -1;
        }
    }
}

bool TcpConnection::SendAll(const char* data, size_t size, uint32_t timeoutMs) {
    auto deadline = DeadlineAfter(timeoutMs);
    while (size > 0) {
        if (!WaitReady(descriptor_, POLLOUT, deadline)) {
            return false;
        }
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; partial sends
        // move the data pointer on and the rest waits for the next POLLOUT.
        ssize_t sent = send(descriptor_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

void TcpConnection::Interrupt() {
    shutdown(descriptor_, SHUT_RDWR);
}

TcpListener::~TcpListener() {
    Close();
}

bool TcpListener::Listen(uint16_t port) {
    return Listen(port, INADDR_LOOPBACK);
}

bool TcpListener::Listen(uint16_t port, uint32_t loopbackAddress) {
    // Any earlier socket is closed first, so one listener can listen again.
    Close();
    if ((loopbackAddress >> 24) != (INADDR_LOOPBACK >> 24)) {
        return false;
    }
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(loopbackAddress);
    socklen_t length = sizeof(address);
    // getsockname reads back the bound port, so a port of 0 yields the one the system chose.
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(descriptor, SOMAXCONN) != 0 ||
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    port_ = ntohs(address.sin_port);
    return true;
}

std::unique_ptr<TcpConnection> TcpListener::Accept() {
    for (;;) {
        int client = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            return std::make_unique<TcpConnection>(client);
        }
        // A client that gave up before being accepted is no reason to stop listening.
        if (errno != EINTR && errno != ECONNABORTED && errno != EPROTO) {
            return nullptr;
        }
    }
}

void TcpListener::Interrupt() {
    if (descriptor_ >= 0) {
        shutdown(descriptor_, SHUT_RDWR);
    }
}

void TcpListener::Close() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    descriptor_ = -1;
    port_ = 0;
}

}  // namespace platform
