/*
 * Connects to a Unix-domain stream socket at a path, retrying briefly until a deadline, then reads
 * from and writes to it. A separate wake descriptor is opened with the object and raised by Wake.
 * It cuts short both the connect retries and a Read. The destructor closes both descriptors.
 */
#include "platform/local_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/linux/wakeable_read.h"

namespace platform {

namespace {

// OpenVPN waits for this connection before it does anything else, so the wait is kept short.
constexpr int kRetryIntervalMs = 10;

}  // namespace

struct LocalConnection::Descriptors {
    int socket = -1;
    int wake = -1;  // readable once Wake was called
};

LocalConnection::LocalConnection() : fds_(std::make_unique<Descriptors>()) {
    fds_->wake = detail::OpenWakeSignal();
}

LocalConnection::~LocalConnection() {
    detail::CloseOpen({fds_->socket, fds_->wake});
}

bool LocalConnection::Connect(const std::string& path, uint32_t timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Fails if the wake descriptor could not be opened, if a socket is already held, or if the
    // path leaves no room for the terminating zero in sun_path.
    if (fds_->wake < 0 || fds_->socket >= 0 || path.empty() ||
        path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            fds_->socket = fd;
            return true;
        }
        // A refused attempt, for instance before the server has bound the path, closes that
        // socket; the next pass tries again with a new one until the deadline.
        close(fd);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            return false;
        }
        // The wait doubles as the pause between attempts; a Wake ends it at once.
        pollfd wake{fds_->wake, POLLIN, 0};
        int pause = static_cast<int>(std::min<int64_t>(left, kRetryIntervalMs));
        // A raised wake ends Connect with failure; an error return from poll just counts as a
        // finished pause.
        if (poll(&wake, 1, pause) > 0) {
            return false;
        }
    }
}

LocalConnection::ReadStatus LocalConnection::Read(char* buffer, size_t capacity, size_t& got) {
    const int socket = fds_->socket;
    // MSG_DONTWAIT keeps recv from blocking; waiting for readiness or the wake, and mapping the
    // outcome to a status, are left to ReadWhenReady.
    return detail::ReadWhenReady<ReadStatus>(
        socket, fds_->wake, ECONNRESET,
        [&] { return recv(socket, buffer, capacity, MSG_DONTWAIT); }, got);
}

void LocalConnection::Wake() {
    detail::RaiseWakeSignal(fds_->wake);
}

bool LocalConnection::Write(std::string_view bytes) {
    while (!bytes.empty() && fds_->socket >= 0) {
        // MSG_NOSIGNAL makes a closed peer produce an error return instead of SIGPIPE; a partial
        // send loops on the rest.
        ssize_t written = send(fds_->socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    // Empty input reports true even without a socket.
    return bytes.empty();
}

}  // namespace platform
