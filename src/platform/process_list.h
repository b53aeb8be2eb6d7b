#pragma once
// The processes running on the machine, as far as this user may see them.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RunningProcess {
    int pid = 0;
    std::string executable;  // absolute path of its program file
};

// Every process but this one whose program file can be read.
std::vector<RunningProcess> ListProcesses();

// Ends the process at once (it cannot ignore this). True when it was signalled.
bool TerminateProcess(int pid);

// Asks the process to end (it may clean up first, or ignore the request). True when it was
// signalled.
bool RequestProcessEnd(int pid);

// True when the process has ended (or never existed) within timeoutMs.
bool WaitForProcessEnd(int pid, uint32_t timeoutMs);

}  // namespace platform
