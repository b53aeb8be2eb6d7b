#pragma once
// The measured nodes eligible for an automatic connection, best (smallest delay) first. The
// main window offers every result; the connection worker takes from it, so it is locked.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "nodes/node_catalogue.h"

// An "overseas" node that answered (delay of at least 1 ms) and is at most 94 % loaded.
bool IsBestNodeCandidate(const NodeRecord& node);

class BestNodeQueue {
public:
    // Holds a copy of the node; a node already held is replaced by the new copy.
    void Offer(const NodeRecord& node);
    // A copy of the best node; none when empty.
    std::optional<NodeRecord> Top() const;
    // Removes the best node and returns the catalogue's record of its address, or the held copy
    // when the catalogue has none (kept in `taken`); null when empty.
    NodeRecord* TakeBest(NodeCatalogue& catalogue, NodeRecord& taken);
    void Clear();
    bool Empty() const;

private:
    // Entries keep their order of arrival, so among equal delays the earliest offer wins.
    std::vector<NodeRecord>::const_iterator BestLocked() const;

    mutable std::mutex mutex_;
    std::vector<NodeRecord> entries_;
};

// What the main window does with a measured node: offer it when it is a candidate, and say
// which node to show as the current best: the queue's top when that is another node, nothing
// when the display stays as it is.
std::optional<NodeRecord> OfferMeasuredNode(BestNodeQueue& queue, const NodeRecord& node);
