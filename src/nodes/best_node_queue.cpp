/*
 * Keeps candidate nodes in a mutex-guarded vector, one entry per address, and finds the smallest
 * delay by a linear scan. OfferMeasuredNode filters a node through IsBestNodeCandidate, offers it,
 * and compares the resulting top with it. TakeBest removes the best entry and prefers the
 * catalogue's record of it.
 */
#include "nodes/best_node_queue.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxCandidateLoad = 94;

}  // namespace

bool IsBestNodeCandidate(const NodeRecord& node) {
    // A delay of at least 1 excludes unmeasured nodes (-1) and 0. A load of 95 fails the limit.
    return node.type == kGroupTypeOverseas && node.delay >= 1 && node.load <= kMaxCandidateLoad;
}

void BestNodeQueue::Offer(const NodeRecord& node) {
    std::lock_guard lock(mutex_);
    // Any entry with the same address is dropped first, so the fresh measurement replaces the old
    // one.
    std::erase_if(entries_, [&](const NodeRecord& entry) { return entry.ip == node.ip; });
    entries_.push_back(node);
}

// Callers hold the lock and check for emptiness first, because an empty vector would return end().
std::vector<NodeRecord>::const_iterator BestNodeQueue::BestLocked() const {
    return std::min_element(
        entries_.begin(), entries_.end(),
        [](const NodeRecord& a, const NodeRecord& b) { return a.delay < b.delay; });
}

std::optional<NodeRecord> BestNodeQueue::Top() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) {
        return std::nullopt;
    }
    return *BestLocked();
}

NodeRecord* BestNodeQueue::TakeBest(NodeCatalogue& catalogue, NodeRecord& taken) {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) {
        return nullptr;
    }
    auto best = BestLocked();
    taken = *best;
    entries_.erase(best);
    auto inCatalogue = catalogue.nodes.find(taken.ip);
    // When the catalogue lacks the address, the pointer refers to the caller's `taken` and stays
    // valid only as long as it does.
    return inCatalogue != catalogue.nodes.end() ? &inCatalogue->second : &taken;
}

void BestNodeQueue::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool BestNodeQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

std::optional<NodeRecord> OfferMeasuredNode(BestNodeQueue& queue, const NodeRecord& node) {
    if (!IsBestNodeCandidate(node)) {
        return std::nullopt;
    }
    queue.Offer(node);
    std::optional<NodeRecord> top = queue.Top();
    // For example, holding delay 10 and offering 20 returns the node with delay 10. Offering 5
    // makes it the top, which returns nothing.
    if (!top || top->ip == node.ip) {
        return std::nullopt;
    }
    return top;
}
