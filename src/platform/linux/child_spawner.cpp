#include "platform/linux/child_spawner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::detail {

namespace {

// Closes the descriptors first..last (last at most `highest`). close_range may be missing
// (older kernels) or refused (a seccomp filter); then they are closed one by one. Runs in the
// forked child, so async-signal-safe calls only.
void CloseDescriptors(unsigned first, unsigned last, int highest) {
    if (first > last || syscall(SYS_close_range, first, last, 0u) == 0) {
        return;
    }
    for (long fd = first; fd <= static_cast<long>(last) && fd <= highest; ++fd) {
        close(static_cast<int>(fd));
    }
}

// The highest descriptor number the process can hold, found before forking.
int HighestDescriptor() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(limit.rlim_cur) - 1;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void BecomeChild(const SpawnPlan& plan, char* const* argv, pid_t parent, int reportFd,
                              int highestFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGCHLD}) {
        signal(sig, SIG_DFL);
    }
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);  // the client is already gone
    }
    int error = 0;
    if (dup2(plan.input, 0) < 0 || dup2(plan.output, 1) < 0 || dup2(plan.error, 2) < 0) {
        error = errno;
    } else if (!plan.workingDirectory.empty() && chdir(plan.workingDirectory.c_str()) != 0) {
        error = errno;
    } else {
        // Only 0, 1, 2 and the report pipe (closed by exec) may reach the program.
        CloseDescriptors(3u, static_cast<unsigned>(reportFd - 1), highestFd);
        CloseDescriptors(static_cast<unsigned>(reportFd + 1), ~0u, highestFd);
        execvp(argv[0], argv);
        error = errno;
    }
    ssize_t ignored = write(reportFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

int ForkAndExec(const SpawnPlan& plan, int& pid) {
    if (plan.argv.empty()) {
        return EINVAL;
    }
    std::vector<char*> argv;
    for (const std::string& arg : plan.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    pid_t parent = getpid();
    const int highestFd = HighestDescriptor();
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        BecomeChild(plan, argv.data(), parent, report[1], highestFd);
    }
    int forkError = child < 0 ? errno : 0;
    close(report[1]);
    int childError = 0;
    if (child > 0) {
        ssize_t got;
        do {
            got = read(report[0], &childError, sizeof childError);
        } while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof childError)) {
            childError = 0;  // exec succeeded and closed the pipe
        }
    }
    close(report[0]);
    pid = child;
    return forkError ? forkError : childError;
}

// The parent-death signal follows the thread that forked, not the process: a worker thread
// that started a helper and then ended would take the helper with it. So one thread that
// lives as long as the client forks every child, and reaps them when they end.
class Spawner {
public:
    static Spawner& Instance() {
        static Spawner* spawner = new Spawner;  // lives until the process ends
        return *spawner;
    }

    int Run(const SpawnPlan& plan, int& pid) {
        Request request{&plan};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(&request);
        }
        uint64_t one = 1;
        ssize_t ignored = write(wakeFd_, &one, sizeof one);
        (void)ignored;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return request.done; });
        pid = request.pid;
        return request.error;
    }

private:
    struct Request {
        const SpawnPlan* plan;
        int pid = -1;
        int error = 0;
        bool done = false;
    };
    struct Watched {
        pid_t pid;
        int pidFd;  // -1 when the kernel gives none; then the child is checked every second
    };

    Spawner() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        std::thread([this] { Loop(); }).detach();
    }

    void Loop() {
        for (;;) {
            std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
            bool unwatchable = false;
            for (const Watched& child : children_) {
                fds.push_back({child.pidFd, POLLIN, 0});
                unwatchable = unwatchable || child.pidFd < 0;
            }
            if (poll(fds.data(), fds.size(), unwatchable ? 1000 : -1) < 0 && errno != EINTR) {
                continue;
            }
            uint64_t count;
            while (read(wakeFd_, &count, sizeof count) > 0) {
            }
            ServeRequests();
            Reap();
        }
    }

    void ServeRequests() {
        std::unique_lock lock(mutex_);
        while (!requests_.empty()) {
            Request* request = requests_.front();
            requests_.pop_front();
            lock.unlock();
            int pid = -1;
            int error = ForkAndExec(*request->plan, pid);
            if (pid > 0) {
                int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
                if (pidFd >= 0) {
                    fcntl(pidFd, F_SETFD, FD_CLOEXEC);
                }
                children_.push_back({pid, pidFd});
            }
            lock.lock();
            request->pid = pid;
            request->error = error;
            request->done = true;
        }
        done_.notify_all();
    }

    void Reap() {
        std::erase_if(children_, [](const Watched& child) {
            pid_t result = waitpid(child.pid, nullptr, WNOHANG);
            if (result == 0 || (result < 0 && errno != ECHILD)) {
                return false;
            }
            if (child.pidFd >= 0) {
                close(child.pidFd);
            }
            return true;
        });
    }

    const int wakeFd_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<Request*> requests_;
    std::vector<Watched> children_;  // touched by the spawner thread only
};

}  // namespace

int Spawn(const SpawnPlan& plan, int& pid) {
    return Spawner::Instance().Run(plan, pid);
}

}  // namespace platform::detail
