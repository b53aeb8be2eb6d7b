/*
 * Runs a program to its end and collects what it prints, up to `limit` bytes, returning 0 or the
 * errno of the first step that failed.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/child_process.h"
#include "platform/linux/child_spawner.h"

namespace platform {

int RunToEnd(const std::vector<std::string>& argv, const std::string& workingDirectory,
             size_t limit, std::string& output) {
    output.clear();
    int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0) {
        return errno;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        int error = errno;
        close(nothing);
        return error;
    }
    detail::SpawnPlan plan{argv, workingDirectory, nothing, pipeFds[1], pipeFds[1]};
    int pid = -1;
    int error = detail::Spawn(plan, pid);
    close(nothing);
    // The parent's copy of the write end must be closed, or read would never see end of file after
    // the child exits.
    close(pipeFds[1]);
    if (error == 0) {
        char buffer[4095];
        for (;;) {
            ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            // Reading goes on past the limit with nothing kept, so the child is never left blocked
            // on a full pipe.
            size_t room = limit - output.size();
            output.append(buffer, std::min(room, static_cast<size_t>(got)));
        }
    }
    close(pipeFds[0]);
    return error;
}

}  // namespace platform
