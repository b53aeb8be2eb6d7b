#pragma once
// The simulator ends on SIGTERM, SIGINT or a shutdown request of the control interface; all
// three arrive as a signal that the main thread waits for.

namespace sim {

// Call before any thread starts, so that only the waiting thread receives the signals.
void BlockShutdownSignals();
void WaitForShutdown();
void RequestShutdown();

}  // namespace sim
