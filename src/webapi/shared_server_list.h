#pragma once
// A list of web servers or domains that several workers use at once: requests sort it and
// write measured delays into it while the bootstrap replaces it. Every access takes the lock;
// a request walks a sorted copy and writes each measured delay back, so a request that waits
// long on one server never holds up another worker.

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "webapi/server_entries.h"

template <typename Entry>
class SharedServerList {
public:
    SharedServerList() = default;
    explicit SharedServerList(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    std::vector<Entry> Copy() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void Assign(std::vector<Entry> entries) {
        std::lock_guard lock(mutex_);
        entries_ = std::move(entries);
    }
    void Append(Entry entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return entries_.empty();
    }

    // Orders the list by delay, quickest first, keeping the order of equal delays, and gives
    // the ordered entries.
    std::vector<Entry> SortByDelay() {
        std::lock_guard lock(mutex_);
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.delay < b.delay; });
        return entries_;
    }

    // Stores a measured delay in the entries for that server; an entry that has left the list
    // meanwhile is not brought back.
    void RecordDelay(const Entry& measured, int32_t delay) {
        std::lock_guard lock(mutex_);
        for (Entry& entry : entries_) {
            if (SameAddress(entry, measured)) {
                entry.delay = delay;
            }
        }
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// The process-wide lists every web API call picks its server from.
SharedServerList<WebServerEntry>& CurrentWebServers();
SharedServerList<DomainEntry>& CurrentDomains();
