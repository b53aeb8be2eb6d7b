/*
 * Looks up a group's addresses in the node map and orders the records it finds by index.
 */
#include "nodes/node_catalogue.h"

#include <algorithm>

std::vector<const NodeRecord*> NodeCatalogue::NodesOf(const NodeGroup& group) const {
    std::vector<const NodeRecord*> records;
    for (const std::wstring& ip : group.nodes) {
        if (auto found = nodes.find(ip); found != nodes.end()) {
            records.push_back(&found->second);
        }
    }
    // The stable sort keeps address order among equal indices.
    std::stable_sort(records.begin(), records.end(),
                     [](const NodeRecord* a, const NodeRecord* b) { return a->index < b->index; });
    return records;
}
