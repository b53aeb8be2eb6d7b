/*
 * Keeps the simulator's shared state behind one mutex: fault injections keyed by operation and
 * listener, a bounded log of received requests, and the account book. Handler threads call
 * FindInjection and Log, and tests call Inject and Reset. Sleep and Stop share a condition
 * variable so that a delayed answer ends once Stop runs.
 */
#include "sim_state.h"

#include <chrono>

namespace sim {

void SimState::Inject(const std::string& operation, const std::string& listener,
                      Injection injection) {
    std::lock_guard lock(mutex_);
    injections_[{operation, listener}] = std::move(injection);
}

std::optional<Injection> SimState::FindInjection(const std::string& operation,
                                                 const std::string& listener) const {
    std::lock_guard lock(mutex_);
    // Looks up the exact listener first, then the empty name that stands for every listener. With
    // injections for (Login, "") and (Login, "a"), listener "a" gets its own and listener "b" gets
    // the shared one.
    for (const std::string& candidate : {listener, std::string()}) {
        auto found = injections_.find({operation, candidate});
        if (found != injections_.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

void SimState::Log(LoggedRequest request) {
    std::lock_guard lock(mutex_);
    // A long demo run must not grow the log without end; tests read far fewer requests.
    if (requests_.size() >= kMaxLoggedRequests) {
        // Once the log reaches 20000 entries, the oldest 10000 are dropped, so after this push it
        // holds 10001.
        requests_.erase(requests_.begin(), requests_.begin() + kMaxLoggedRequests / 2);
    }
    requests_.push_back(std::move(request));
}

std::vector<LoggedRequest> SimState::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void SimState::Reset() {
    std::lock_guard lock(mutex_);
    injections_.clear();
    requests_.clear();
    accounts_.Restore();
}

void SimState::Sleep(int milliseconds) {
    std::unique_lock lock(mutex_);
    // The predicate makes the wait return at once if Stop has already run, and it also absorbs
    // spurious wakeups.
    stopped_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}

void SimState::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace sim
