#pragma once
// Starts and reaps every child of the client (internal to the Linux implementation).

#include <string>
#include <vector>

namespace platform::detail {

struct SpawnPlan {
    std::vector<std::string> argv;
    std::string workingDirectory;  // "" keeps the client's
    int input = -1;                // descriptors the child gets as 0, 1 and 2
    int output = -1;
    int error = -1;
};

// Forks and executes the plan; 0 with the child's pid, or the errno of the failure (including
// a failed exec in the child). The caller keeps its descriptors and closes them.
int Spawn(const SpawnPlan& plan, int& pid);

}  // namespace platform::detail
