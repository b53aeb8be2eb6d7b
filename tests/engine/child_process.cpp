/*
 * Starts a program with posix_spawn, with its standard output and standard error both going to one
 * file. It keeps the pid until the child is waited for, and ends the child in the destructor if it
 * is still held.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>

#include "support/child_end.h"

extern char** environ;

namespace test_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& outputFile) {
    std::vector<char*> argv;
    // argv points into `program` and `arguments`, so those strings must stay alive through the
    // spawn call; the nullptr terminates the list.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Runs after the open, so descriptor 2 copies the already redirected descriptor 1.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // On failure pid_ stays -1, so IsRunning is false and WaitForExit returns -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        EndChild(pid_, std::chrono::seconds(5));
    }
}

int ChildProcess::WaitForExit(int timeoutMs) {
    int status = 0;
    if (pid_ <= 0 || !WaitForChild(pid_, std::chrono::milliseconds(timeoutMs), status)) {
        return -1;
    }
    // Clearing pid_ keeps the destructor from ending a child that has already been reaped.
    pid_ = -1;
    // A child ended by a signal reports 128 plus the signal, for example 137 for SIGKILL (9).
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace test_support
