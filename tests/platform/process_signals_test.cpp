#include "platform/process_signals.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Writes to a connection whose peer is gone; exits 0 when the write failed with EPIPE.
[[noreturn]] void WriteToClosedPeer() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
        std::_Exit(2);
    }
    close(pair[1]);
    const char byte = 'x';
    const bool refused = write(pair[0], &byte, 1) < 0 && errno == EPIPE;
    std::_Exit(refused ? 0 : 1);
}

TEST(ProcessSignalsDeathTest, ABrokenPipeIsAnErrorNotTheEndOfTheProcess) {
    EXPECT_EXIT(
        {
            platform::IgnoreBrokenPipeSignal();
            WriteToClosedPeer();
        },
        testing::ExitedWithCode(0), "");
    // Without it the same write ends the process.
    EXPECT_EXIT(WriteToClosedPeer(), testing::KilledBySignal(SIGPIPE), "");
}

}  // namespace
