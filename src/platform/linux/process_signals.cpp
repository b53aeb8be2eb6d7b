/*
 * Ignores SIGPIPE process-wide, so writing to a closed pipe or socket returns EPIPE instead.
 */
#include "platform/process_signals.h"

#include <signal.h>

namespace platform {

void IgnoreBrokenPipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
