#pragma once
// The processes running on the machine, as far as this user may see them.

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

}  // namespace platform
