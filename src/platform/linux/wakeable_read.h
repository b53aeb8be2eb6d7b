#pragma once
// The blocking read shared by the client's readers of a helper (internal to the Linux
// implementation): another thread ends the wait for good by raising an eventfd.

#include <poll.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>

namespace platform::detail {

// A non-blocking, close-on-exec eventfd to end waits with; -1 when none could be made.
int OpenWakeSignal();
// Makes `wake` readable, so that every wait on it ends now and later.
void RaiseWakeSignal(int wake);
// Closes each of the descriptors that is open (not negative).
void CloseOpen(std::initializer_list<int> fds);

// Waits without time limit until `fd` is readable or `wake` was raised, then reads once with
// `readOnce`, which answers as read(2) does. `endedErrno` is the error by which `fd` reports
// that its other side has gone, besides an end of file. Status is the caller's kData, kEnded,
// kWoken, kFailed enumeration.
template <typename Status, typename ReadOnce>
Status ReadWhenReady(int fd, int wake, int endedErrno, ReadOnce readOnce, size_t& got) {
    got = 0;
    for (;;) {
        pollfd fds[2] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Status::kFailed;
        }
        if (fds[0].revents != 0) {
            return Status::kWoken;
        }
        const ssize_t count = readOnce();
        if (count > 0) {
            got = static_cast<size_t>(count);
            return Status::kData;
        }
        if (count == 0 || errno == endedErrno) {
            return Status::kEnded;
        }
        if (errno != EAGAIN && errno != EINTR) {
            return Status::kFailed;
        }
    }
}

}  // namespace platform::detail
