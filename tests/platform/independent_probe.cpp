// Test helper: writes into the file named by its argument what a program started by the
// client can see of its own start (session, parent-death signal, standard streams, folder).

#include <limits.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

std::string Link(const char* path) {
    char target[PATH_MAX] = {};
    ssize_t length = readlink(path, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : "?";
}

}  // namespace

int main(int, char** argv) {
    if (argv[1] == nullptr) {
        return 2;
    }
    int deathSignal = -1;
    prctl(PR_GET_PDEATHSIG, &deathSignal);
    const std::string record = argv[1];
    std::ofstream out(record + ".part");
    out << "session=" << getsid(0) << "\n"
        << "deathsignal=" << deathSignal << "\n"
        << "in=" << Link("/proc/self/fd/0") << "\n"
        << "out=" << Link("/proc/self/fd/1") << "\n"
        << "err=" << Link("/proc/self/fd/2") << "\n"
        << "cwd=" << Link("/proc/self/cwd") << "\n";
    out.close();
    std::rename((record + ".part").c_str(), record.c_str());
    return 0;
}
