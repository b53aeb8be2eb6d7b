#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {
namespace {

constexpr char kActivate[] = "activate";

std::string BaseFolder(const std::string& folder) {
    std::string base = folder;
    if (base.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        base = runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base;
}

// /tmp is shared by every user: the user id keeps one user's instance from blocking another's.
std::string PathOf(const std::string& name, const std::string& folder, const char* suffix) {
    return BaseFolder(folder) + name + "-" + std::to_string(getuid()) + suffix;
}

bool FillAddress(sockaddr_un& address, const std::string& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

struct SingleInstance::Data {
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    std::thread listener;
};

SingleInstance::SingleInstance(std::unique_ptr<Data> data) : data_(std::move(data)) {}

SingleInstance::~SingleInstance() {
    if (data_->listenFd >= 0) {
        shutdown(data_->listenFd, SHUT_RDWR);  // ends the blocked accept
    }
    if (data_->listener.joinable()) {
        data_->listener.join();
    }
    if (data_->listenFd >= 0) {
        close(data_->listenFd);
        unlink(data_->socketPath.c_str());
    }
    if (data_->lockFd >= 0) {
        close(data_->lockFd);  // releases the lock
    }
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string& name,
                                                        std::function<void()> onActivate,
                                                        const std::string& folder) {
    auto data = std::make_unique<Data>();
    const std::string lockPath = PathOf(name, folder, ".lock");
    data->lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (data->lockFd < 0) {
        // No lock can be had here at all (an unwritable or missing folder): that says nothing
        // about another instance, and refusing would keep the program from ever starting.
        return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(data)));
    }
    struct stat owner {};
    if (fstat(data->lockFd, &owner) != 0 || owner.st_uid != getuid()) {
        // In a shared folder another user may have made the file to keep us from starting:
        // its lock says nothing about an instance of ours.
        std::fprintf(stderr, "%s: the lock file %s belongs to another user; not using it\n",
                     name.c_str(), lockPath.c_str());
        close(data->lockFd);
        data->lockFd = -1;
        return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(data)));
    }
    if (flock(data->lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            close(data->lockFd);
            return nullptr;  // held: another instance runs
        }
        // Locking is not available here (a file system without it): no claim either way.
        std::fprintf(stderr, "%s: cannot lock %s (%s)\n", name.c_str(), lockPath.c_str(),
                     std::strerror(error));
        close(data->lockFd);
        data->lockFd = -1;
        return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(data)));
    }
    // The lock is ours, so any socket file left behind belongs to a dead instance.
    data->socketPath = PathOf(name, folder, ".sock");
    sockaddr_un address;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && FillAddress(address, data->socketPath)) {
        unlink(data->socketPath.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 4) == 0) {
            data->listenFd = fd;
        }
    }
    if (data->listenFd < 0) {
        if (fd >= 0) {
            close(fd);
        }
        // Without the socket later starts cannot bring us forward; still the one instance.
        return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(data)));
    }
    data->listener = std::thread([fd, onActivate = std::move(onActivate)] {
        for (;;) {
            const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;  // shut down
            }
            timeval timeout{1, 0};  // a client that connects and says nothing cannot stall us
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            char buffer[sizeof kActivate] = {};
            const ssize_t got = recv(client, buffer, sizeof kActivate - 1, MSG_WAITALL);
            close(client);
            if (got == static_cast<ssize_t>(sizeof kActivate - 1) &&
                std::memcmp(buffer, kActivate, sizeof kActivate - 1) == 0 && onActivate) {
                onActivate();
            }
        }
    });
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(data)));
}

bool SingleInstance::NotifyRunning(const std::string& name, const std::string& folder) {
    sockaddr_un address;
    if (!FillAddress(address, PathOf(name, folder, ".sock"))) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                send(fd, kActivate, sizeof kActivate - 1, MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(sizeof kActivate - 1);
    close(fd);
    return sent;
}

}  // namespace platform
