#pragma once
// The service's node catalogue as the ServerList answer gives it: groups by country, their
// public nodes, and the user's private nodes.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/node_probe.h"

// One node. `delay`, `ip`, `pingPort` and `pingHost` come from ProbedNode, which the probes
// measure; `delay` is -1 until measured.
struct NodeRecord : ProbedNode {
    std::wstring name;
    std::wstring type;  // the enclosing group's type
    std::wstring code;  // the node's country code, else its group's
    std::wstring comment;
    int32_t load = 0;    // percent, public nodes
    int32_t expire = 0;  // remaining paid seconds, private nodes
    int32_t index = 0;   // 0, 1, 2 ... over all public nodes in answer order
    bool bridgeable = false;
};

inline constexpr wchar_t kGroupTypePrivate[] = L"private";
inline constexpr wchar_t kGroupTypeAll[] = L"all";
inline constexpr wchar_t kGroupTypeOverseas[] = L"overseas";

struct NodeGroup {
    std::wstring name;
    std::wstring type;
    std::wstring code;  // flag image "flag/" + code + ".png"
    // The addresses of the group's public nodes. Each node's record is held once, in
    // NodeCatalogue::nodes, where the probes' measurements land too.
    std::set<std::wstring> nodes;
};

struct NodeCatalogue {
    std::vector<NodeGroup> groups;             // public groups, answer order
    std::map<std::wstring, NodeRecord> nodes;  // every public node by ip (the later one wins)
    std::vector<NodeRecord> privateNodes;      // never probed, never chosen automatically

    // The records of a group's nodes in answer order (by index); an address without a record
    // has none.
    std::vector<const NodeRecord*> NodesOf(const NodeGroup& group) const;

    // The records the probes measure (all public nodes).
    std::vector<ProbedNode*> NodesToMeasure() {
        std::vector<ProbedNode*> list;
        for (auto& [ip, node] : nodes) {
            list.push_back(&node);
        }
        return list;
    }
};
