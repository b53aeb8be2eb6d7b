#pragma once
// A helper program started by a test (a real proxy, a browser), ended when the object goes.

#include <string>
#include <vector>

namespace test_support {

class ChildProcess {
public:
    // Starts `program` with `arguments`, its output going to `outputFile`.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsRunning() const { return pid_ > 0; }
    // Waits up to timeoutMs for the child to end by itself; its exit code, or -1.
    int WaitForExit(int timeoutMs);

private:
    int pid_ = -1;
};

}  // namespace test_support
