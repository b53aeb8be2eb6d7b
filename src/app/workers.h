#pragma once
// Work that must be over before the process takes down what it uses. Workers run on detached
// threads that nobody joins (web probes give up after a minute, downloads run as long as
// they need); a call into libcurl holds a WorkerScope, and before curl_global_cleanup the
// application waits, bounded, until no scope is left.

#include <cstdint>

// Counts as running work from construction to destruction; cheap, any thread.
class WorkerScope {
public:
    WorkerScope();
    ~WorkerScope();
    WorkerScope(const WorkerScope&) = delete;
    WorkerScope& operator=(const WorkerScope&) = delete;
};

// Waits until no WorkerScope is alive, at most `timeoutMs`; true when none is. The application
// calls it at shutdown (after its windows have ended) and cleans up libcurl only on true; the
// main controller may call it too before it tears down what its workers share.
bool WaitForWorkers(uint32_t timeoutMs);
