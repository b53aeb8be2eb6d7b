#include "platform/process_list.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

constexpr char kReplacedSuffix[] = " (deleted)";

// A program file replaced on disk while it runs (a module update) still names the process.
std::string ProgramFileOf(const std::string& pidText) {
    char buffer[4096];
    std::string link = "/proc/" + pidText + "/exe";
    ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) {
        return {};
    }
    std::string path(buffer, static_cast<size_t>(length));
    constexpr size_t kSuffixLength = sizeof kReplacedSuffix - 1;
    if (path.size() > kSuffixLength && path.ends_with(kReplacedSuffix)) {
        path.resize(path.size() - kSuffixLength);
    }
    return path;
}

}  // namespace

std::vector<RunningProcess> ListProcesses() {
    std::vector<RunningProcess> processes;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return processes;
    }
    const int self = getpid();
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self) {
            continue;
        }
        std::string executable = ProgramFileOf(entry->d_name);
        if (!executable.empty()) {
            processes.push_back({static_cast<int>(pid), std::move(executable)});
        }
    }
    closedir(proc);
    return processes;
}

bool TerminateProcess(int pid) {
    return pid > 0 && kill(pid, SIGKILL) == 0;
}

bool RequestProcessEnd(int pid) {
    return pid > 0 && kill(pid, SIGTERM) == 0;
}

// A process descriptor becomes readable when the process ends, whoever its parent is; a zombie
// waiting to be reaped counts as ended.
bool WaitForProcessEnd(int pid, uint32_t timeoutMs) {
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        return errno == ESRCH;
    }
    pollfd watched{pidFd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&watched, 1, static_cast<int>(timeoutMs));
    } while (ready < 0 && errno == EINTR);
    close(pidFd);
    return ready > 0;
}

}  // namespace platform
