#include "shutdown.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace sim {

namespace {

sigset_t ShutdownSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

}  // namespace

void BlockShutdownSignals() {
    sigset_t signals = ShutdownSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that drops its connection must not end the simulator.
    signal(SIGPIPE, SIG_IGN);
}

void WaitForShutdown() {
    sigset_t signals = ShutdownSignals();
    int received = 0;
    sigwait(&signals, &received);
}

void RequestShutdown() {
    kill(getpid(), SIGTERM);
}

}  // namespace sim
