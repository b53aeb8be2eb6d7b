#pragma once
// Waiting for and ending the child processes that tests start (the simulator, privoxy,
// chromium), always bounded and always reaped.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace test_support {

// True, with its wait status, when the child ended within `timeout`.
inline bool WaitForChild(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks the child to end and kills it when it has not within `grace`.
inline void EndChild(pid_t pid, std::chrono::milliseconds grace) {
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitForChild(pid, grace, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

}  // namespace test_support
