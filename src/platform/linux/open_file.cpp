/*
 * Starts programs detached from the client through a double fork, and opens files either by
 * running them or through xdg-open. The grandchild resets signals, points its standard streams at
 * /dev/null and execs. Any failure before or during exec is written as an errno into a
 * close-on-exec pipe, which a successful exec closes instead. StartIndependent reaps the middle
 * process, then reads that pipe and returns 0 or the errno.
 */
#include "platform/open_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Runs in the grandchild: only async-signal-safe calls until exec.
[[noreturn]] void BecomeProgram(char* const* argv, const char* folder, int reportFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGCHLD}) {
        signal(sig, SIG_DFL);
    }
    int error = 0;
    // All three standard streams go to /dev/null, so the program neither reads the client's input
    // nor writes into its output.
    int nothing = open("/dev/null", O_RDWR);
    if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(nothing, 1) < 0 || dup2(nothing, 2) < 0) {
        error = errno;
    } else if (folder != nullptr && chdir(folder) != 0) {
        error = errno;
    } else {
        // With the report pipe at 3 the lower range would be empty, so it is skipped; every
        // descriptor above the pipe is closed as well.
        if (reportFd > 3) {
            syscall(SYS_close_range, 3u, static_cast<unsigned>(reportFd - 1), 0u);
        }
        syscall(SYS_close_range, static_cast<unsigned>(reportFd + 1), ~0u, 0u);
        // A path is run as it is: execvp would hand a file it cannot execute to the shell.
        bool hasSlash = false;
        for (const char* c = argv[0]; *c != '\0'; ++c) {
            hasSlash = hasSlash || *c == '/';
        }
        hasSlash ? execv(argv[0], argv) : execvp(argv[0], argv);
        error = errno;
    }
    ssize_t ignored = write(reportFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

}  // namespace

int StartIndependent(const std::vector<std::string>& argv, const std::string& workingDirectory) {
    if (argv.empty() || argv[0].empty()) {
        return EINVAL;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const char* folder = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    // The middle process leaves at once, so the program belongs to init (or the session's
    // reaper) and never to the client.
    pid_t middle = fork();
    if (middle == 0) {
        close(report[0]);
        // setsid gives the middle process, and so the program, a session of its own, apart from
        // the client's terminal and process group.
        setsid();
        pid_t program = fork();
        if (program == 0) {
            BecomeProgram(args.data(), folder, report[1]);
        }
        if (program < 0) {
            int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
        }
        // The middle process exits right away; its copy of the pipe's write end closes with it, so
        // only the grandchild's copy remains.
        _exit(0);
    }
    int error = middle < 0 ? errno : 0;
    close(report[1]);
    if (middle > 0) {
        // After the middle process is reaped, the read blocks until the grandchild either execs,
        // giving end of file, or writes its errno. A failed second fork has already written its
        // errno.
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        int childError = 0;
        ssize_t got;
        do {
            got = read(report[0], &childError, sizeof childError);
        } while (got < 0 && errno == EINTR);
        // A short read means exec closed the pipe, which counts as success.
        error = got == static_cast<ssize_t>(sizeof childError) ? childError : 0;
    }
    close(report[0]);
    return error;
}

bool OpenFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0) {
        // An executable regular file runs in its own folder, so /opt/tool/run starts in
        // /opt/tool/; a path without '/' gives an empty folder, because npos + 1 is 0, and keeps
        // the client's.
        std::string folder = path.substr(0, path.rfind('/') + 1);
        return StartIndependent({path}, folder) == 0;
    }
    // Everything else, folders included, goes to xdg-open; success means only that it started.
    return StartIndependent({"xdg-open", path}) == 0;
}

}  // namespace platform
