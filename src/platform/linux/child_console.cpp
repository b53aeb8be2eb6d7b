#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "platform/child_process.h"
#include "platform/linux/child_spawner.h"
#include "platform/linux/wakeable_read.h"

namespace platform {

namespace {

// How long Write waits in all for a child that reads more slowly than it is written to.
constexpr auto kWriteDrainLimit = std::chrono::seconds(5);

// Both sides close-on-exec from their first moment, so that a program another thread starts
// meanwhile inherits neither. 0 or the errno of the failure.
int OpenTerminal(int& controller, int& child) {
    controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller < 0) {
        return errno;
    }
    char name[128];
    if (grantpt(controller) != 0 || unlockpt(controller) != 0 ||
        ptsname_r(controller, name, sizeof name) != 0 ||
        (child = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
        const int error = errno;
        close(controller);
        return error;
    }
    return 0;
}

}  // namespace

struct ChildConsole::Descriptors {
    int terminal = -1;   // our side of the pseudo-terminal
    int wake = -1;       // readable once Wake was called
    std::mutex writing;  // one text at a time, so texts written at once are never interleaved
};

ChildConsole::ChildConsole() : fds_(std::make_unique<Descriptors>()) {
    fds_->wake = detail::OpenWakeSignal();
}

ChildConsole::~ChildConsole() {
    detail::CloseOpen({fds_->terminal, fds_->wake});
}

int ChildConsole::Start(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    if (fds_->wake < 0 || fds_->terminal >= 0) {
        return EBADF;
    }
    int controller = -1;
    int child = -1;
    if (int error = OpenTerminal(controller, child); error != 0) {
        return error;
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(child, TIOCSWINSZ, &size);
    termios raw{};
    if (tcgetattr(child, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(child, TCSANOW, &raw);
    }
    fcntl(controller, F_SETFL, fcntl(controller, F_GETFL) | O_NONBLOCK);
    detail::SpawnPlan plan{argv, workingDirectory, child, child, child};
    int pid = -1;
    int error = detail::Spawn(plan, pid);
    close(child);
    if (error != 0) {
        close(controller);
        return error;
    }
    fds_->terminal = controller;
    return 0;
}

ChildConsole::ReadStatus ChildConsole::Read(char* buffer, size_t capacity, size_t& got) {
    const int terminal = fds_->terminal;
    // The terminal reports EIO once nobody holds the child's side any more.
    return detail::ReadWhenReady<ReadStatus>(
        terminal, fds_->wake, EIO, [&] { return read(terminal, buffer, capacity); }, got);
}

bool ChildConsole::OutputArrives(uint32_t withinMs) const {
    if (fds_->terminal < 0) {
        return false;
    }
    pollfd fds[2] = {{fds_->wake, POLLIN, 0}, {fds_->terminal, POLLIN, 0}};
    return poll(fds, 2, static_cast<int>(withinMs)) > 0 && fds[0].revents == 0 &&
           (fds[1].revents & POLLIN) != 0;
}

void ChildConsole::Wake() {
    detail::RaiseWakeSignal(fds_->wake);
}

bool ChildConsole::Write(std::string_view bytes) {
    std::lock_guard lock(fds_->writing);
    if (fds_->terminal < 0) {
        return false;
    }
    // The terminal holds only a few kilobytes: a longer text goes in pieces as the child
    // reads them.
    const auto deadline = std::chrono::steady_clock::now() + kWriteDrainLimit;
    while (!bytes.empty()) {
        ssize_t written = write(fds_->terminal, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0 || errno != EAGAIN) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd writable{fds_->terminal, POLLOUT, 0};
        int ready = poll(&writable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if ((writable.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;  // the child's side is gone: nobody will read the rest
        }
    }
    return true;
}

}  // namespace platform
