#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_process.h"
#include "platform/linux/child_spawner.h"

namespace platform {

struct ChildConsole::Descriptors {
    int terminal = -1;  // our side of the pseudo-terminal
    int wake = -1;      // readable once Wake was called
};

ChildConsole::ChildConsole() : fds_(std::make_unique<Descriptors>()) {
    fds_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ChildConsole::~ChildConsole() {
    for (int fd : {fds_->terminal, fds_->wake}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

int ChildConsole::Start(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    if (fds_->wake < 0 || fds_->terminal >= 0) {
        return EBADF;
    }
    int controller = -1;
    int child = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&controller, &child, nullptr, nullptr, &size) != 0) {
        return errno;
    }
    fcntl(controller, F_SETFD, FD_CLOEXEC);
    fcntl(child, F_SETFD, FD_CLOEXEC);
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
    got = 0;
    for (;;) {
        pollfd fds[2] = {{fds_->wake, POLLIN, 0}, {fds_->terminal, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadStatus::kFailed;
        }
        if (fds[0].revents != 0) {
            return ReadStatus::kWoken;
        }
        ssize_t count = read(fds_->terminal, buffer, capacity);
        if (count > 0) {
            got = static_cast<size_t>(count);
            return ReadStatus::kData;
        }
        // The terminal reports EIO once nobody holds the child's side any more.
        if (count == 0 || errno == EIO) {
            return ReadStatus::kEnded;
        }
        if (errno != EAGAIN && errno != EINTR) {
            return ReadStatus::kFailed;
        }
    }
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
    uint64_t one = 1;
    ssize_t ignored = write(fds_->wake, &one, sizeof one);
    (void)ignored;
}

bool ChildConsole::Write(std::string_view bytes) {
    if (fds_->terminal < 0) {
        return false;
    }
    ssize_t written = write(fds_->terminal, bytes.data(), bytes.size());
    return written == static_cast<ssize_t>(bytes.size());
}

}  // namespace platform
