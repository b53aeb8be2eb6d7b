#pragma once
// The node catalogue as the ServerList answer carries it: public groups with their nodes, every
// public node by address, and the user's private nodes. The fields are those of the catalogue
// records the node views keep, so filling them is a plain copy.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr char kPrivateGroupType[] = "private";

struct ServerListNode {
    int32_t delay = -1;  // not measured
    std::wstring name;
    std::wstring type;  // the enclosing group's type
    std::wstring ip;
    std::wstring code;  // the node's own country code, else its group's
    std::wstring comment;
    int32_t load = 0;    // percent, public nodes
    int32_t expire = 0;  // remaining paid seconds, private nodes
    int32_t index = 0;   // 0, 1, 2 ... over the public nodes of the answer
    bool bridgeable = false;
    int32_t pingPort = 0;
    std::wstring pingHost;
};

struct ServerListGroup {
    std::wstring name;
    std::wstring type;
    std::wstring code;
    std::map<std::wstring, ServerListNode> nodes;  // by ip
};

struct ServerListAnswer {
    std::vector<ServerListGroup> groups;           // public groups, answer order
    std::map<std::wstring, ServerListNode> nodes;  // every public node by ip; the later wins
    std::vector<ServerListNode> privateNodes;      // answer order
};

// Adds the answer's groups and nodes to `catalogue`; nothing is ever removed from it. True
// when the document parsed (the answer has no result code).
bool ParseServerList(std::string text, ServerListAnswer& catalogue);
