#pragma once
// What tests change and read while the simulator runs: injected faults per operation and
// listener, and the log of every request received.

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim_accounts.h"

namespace sim {

// A fault or override for one operation on one listener (or on every listener).
struct Injection {
    int status = 200;                 // HTTP status of the answer
    std::optional<long> result;       // replaces the answer's result attribute
    int delayMs = 0;                  // waits this long before answering
    std::optional<std::string> body;  // sent as it is instead of the enciphered answer
    bool close = false;               // drops the connection instead of answering
};

// The request log keeps at most this many entries, dropping the oldest half when full.
inline constexpr size_t kMaxLoggedRequests = 20000;

struct LoggedRequest {
    std::string listener;
    std::string method;
    std::string path;
    std::string body;
    std::string agent;  // User-Agent header
};

class SimState {
public:
    // Replaces any injection for the same operation and listener; an empty listener matches
    // every listener.
    void Inject(const std::string& operation, const std::string& listener, Injection injection);
    // The injection for the listener itself wins over one for every listener.
    std::optional<Injection> FindInjection(const std::string& operation,
                                           const std::string& listener) const;

    void Log(LoggedRequest request);
    std::vector<LoggedRequest> Requests() const;
    // Forgets every injection and every logged request, and brings the accounts back to their
    // configured state.
    void Reset();

    AccountBook& Accounts() { return accounts_; }

    // Waits the given time, or less when the simulator stops meanwhile.
    void Sleep(int milliseconds);
    void Stop();

private:
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Injection> injections_;
    std::vector<LoggedRequest> requests_;
    AccountBook accounts_;
};

}  // namespace sim
