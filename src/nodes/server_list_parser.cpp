/*
 * Reads the ServerList answer into a NodeCatalogue in stages, so that an oversized answer is
 * refused before it changes anything. First the raw text's '<' count is checked, then AnswerFrame
 * parses it, then WithinLimits counts servers and nodes. Only after all three pass does ReadServer
 * run for each server in the list/server nesting order. Public nodes get an index that keeps
 * rising across all servers of one call. Private nodes go to privateNodes, and their group is
 * dropped.
 */
#include "nodes/server_list_parser.h"

#include <algorithm>
#include <utility>

#include "webapi/answer_frame.h"

namespace {

using tinyxml2::XMLElement;

NodeRecord ReadPublicNode(const XMLElement& element, const NodeGroup& group, int32_t& nextIndex) {
    NodeRecord node;
    node.type = group.type;
    node.code = group.code;
    // The index rises only for public nodes. For example, servers with 3 and then 2 public nodes
    // give indexes 0 to 4.
    node.index = nextIndex++;
    ReadText(element, "ip", node.ip);
    ReadText(element, "name", node.name);
    ReadText(element, "comment", node.comment);
    ReadText(element, "code", node.code);
    ReadInteger(element, "load", node.load);
    ReadBool(element, "bridgeable", node.bridgeable);
    ReadInteger(element, "pingPort", node.pingPort);
    ReadText(element, "pingHost", node.pingHost);
    return node;
}

// A private node keeps its remaining time and none of the probe settings: it is never probed.
NodeRecord ReadPrivateNode(const XMLElement& element, const NodeGroup& group) {
    NodeRecord node;
    node.type = group.type;
    ReadText(element, "ip", node.ip);
    ReadText(element, "name", node.name);
    ReadText(element, "comment", node.comment);
    ReadText(element, "code", node.code);
    ReadInteger(element, "expire", node.expire);
    return node;
}

void ReadServer(const XMLElement& server, int32_t& nextIndex, NodeCatalogue& catalogue) {
    NodeGroup group;
    ReadText(server, "type", group.type);
    ReadText(server, "name", group.name);
    ReadText(server, "code", group.code);
    const bool isPrivate = group.type == kGroupTypePrivate;
    for (const auto* element = server.FirstChildElement("node"); element != nullptr;
         element = element->NextSiblingElement("node")) {
        if (isPrivate) {
            catalogue.privateNodes.push_back(ReadPrivateNode(*element, group));
            continue;
        }
        NodeRecord node = ReadPublicNode(*element, group, nextIndex);
        // If an address appeared earlier, the new record replaces the old one in catalogue.nodes.
        // Every group that lists that address then reaches this latest record.
        group.nodes.insert(node.ip);
        catalogue.nodes[node.ip] = std::move(node);
    }
    // A private server's group is never added to groups, so groups holds public groups only.
    if (!isPrivate) {
        catalogue.groups.push_back(std::move(group));
    }
}

template <typename Visit>
void ForEachServer(const XMLElement& root, Visit visit) {
    for (const auto* list = root.FirstChildElement("list"); list != nullptr;
         list = list->NextSiblingElement("list")) {
        for (const auto* server = list->FirstChildElement("server"); server != nullptr;
             server = server->NextSiblingElement("server")) {
            visit(*server);
        }
    }
}

// Private servers and nodes count towards the same limits as public ones.
bool WithinLimits(const XMLElement& root) {
    size_t groups = 0;
    size_t nodes = 0;
    ForEachServer(root, [&](const XMLElement& server) {
        ++groups;
        for (const auto* node = server.FirstChildElement("node"); node != nullptr;
             node = node->NextSiblingElement("node")) {
            ++nodes;
        }
    });
    return groups <= kMaxServerListGroups && nodes <= kMaxServerListNodes;
}

// Every element takes at least one "<", so a text with far more of them than an answer within
// the limits needs is refused before its document is built.
bool FewEnoughTags(const std::string& text) {
    // With the limits above, this is 2 × (20000 + 2000) + 1000 = 45000 '<' characters.
    constexpr size_t kMaxTags = 2 * (kMaxServerListNodes + kMaxServerListGroups) + 1000;
    return static_cast<size_t>(std::count(text.begin(), text.end(), '<')) <= kMaxTags;
}

}  // namespace

bool ParseServerList(std::string text, NodeCatalogue& catalogue) {
    AnswerFrame frame;
    // The checks run in this order so that a huge text is refused before a document is built from
    // it. Because they all run before any ReadServer, the catalogue is untouched when the function
    // returns false.
    if (!FewEnoughTags(text) || !frame.Parse(std::move(text)) || !WithinLimits(*frame.Root())) {
        return false;
    }
    // Numbering restarts at 0 on every call, so nodes added by separate calls can share an index.
    int32_t nextIndex = 0;
    ForEachServer(*frame.Root(),
                  [&](const XMLElement& server) { ReadServer(server, nextIndex, catalogue); });
    return true;
}
