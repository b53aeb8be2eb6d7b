/*
 * Makes, raises and closes the eventfd descriptors that ReadWhenReady polls beside a reader.
 */
#include "platform/linux/wakeable_read.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform::detail {

int OpenWakeSignal() {
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void RaiseWakeSignal(int wake) {
    uint64_t one = 1;
    // The counter is never read back here, so the descriptor stays readable.
    ssize_t ignored = write(wake, &one, sizeof one);
    (void)ignored;
}

void CloseOpen(std::initializer_list<int> fds) {
    for (int fd : fds) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

}  // namespace platform::detail
