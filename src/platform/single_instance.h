#pragma once
// One running instance per user and product: a lock file held for the life of the process,
// and a local socket on which the running instance hears "activate" from later starts.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
public:
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Becomes the running instance of name, or returns null when another process holds the
    // lock. A lock file that belongs to another user, or one that cannot be locked at all, is
    // not taken as a running instance: this process then runs as the one (and says so on
    // standard error).
    // onActivate runs on a listener thread of its own whenever a later start asks.
    // folder: where the lock and socket live; empty means $XDG_RUNTIME_DIR, else /tmp.
    static std::unique_ptr<SingleInstance> Acquire(const std::string& name,
                                                   std::function<void()> onActivate,
                                                   const std::string& folder = {});

    // Asks the running instance of name to come forward. False when none listened.
    static bool NotifyRunning(const std::string& name, const std::string& folder = {});

private:
    struct Data;
    explicit SingleInstance(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace platform
