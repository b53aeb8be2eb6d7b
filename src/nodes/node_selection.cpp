/*
 * Decides which node a connection uses and turns node data into the text and colour keys that node
 * and bridge rows show. The functions share no state and can be called in any order.
 * ChooseConnectionNode blocks on the start-up worker only when the user chose no node. The three
 * bridge helpers each compare country codes with the chosen node: BridgeGroups keeps other
 * countries' groups, BridgeNodes keeps their bridgeable nodes, and BridgePingHosts keeps the
 * addresses of all their nodes.
 */
#include "nodes/node_selection.h"

#include <algorithm>

#include "app/strings.h"

namespace {

// Delays above this many milliseconds show as "--", the same as a failed measurement.
constexpr int32_t kMaxShownDelay = 1000;
// This is the first red value: 300 ms stays black and 301 ms turns red.
constexpr int32_t kRedDelay = 301;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kRedDays = 30.0;

}  // namespace

NodeRecord* ChooseConnectionNode(NodeRecord* chosenNode, const platform::Thread& startupWorker,
                                 BestNodeQueue& queue, NodeCatalogue& catalogue, NodeRecord& taken,
                                 int32_t& statusCode) {
    if (chosenNode != nullptr) {
        return chosenNode;
    }
    // The wait comes before the queue is asked, so the start-up measurements have had up to 30 s
    // to fill it.
    startupWorker.Wait(kStartupWaitMs);
    NodeRecord* best = queue.TakeBest(catalogue, taken);
    if (best == nullptr) {
        statusCode = kStatusNoUsableNode;
    }
    return best;
}

std::wstring DelayText(int32_t delay) {
    // For example, 250 gives "250 ms", while 0, a negative value or 1001 each give "--".
    if (delay >= 1 && delay <= kMaxShownDelay) {
        return IntToText(delay) + L" ms";
    }
    return L"--";
}

const wchar_t* DelayColourKey(int32_t delay) {
    return delay < kRedDelay ? L"ID_COLOR_BLACK" : L"ID_COLOR_RED";
}

RemainingTime PrivateNodeRemainingTime(
    int32_t expire, const std::function<std::wstring(std::wstring_view)>& lookup) {
    // The value is in seconds, so 0 or anything negative counts as expired.
    if (expire < 1) {
        return {lookup(L"IDS_EXPIRED"), L"ID_COLOR_RED"};
    }
    // For example, 43200 s is 0.5 days, so it shows as "12.00" plus the hour text, in red. 172800
    // s shows as "2.00" days, also red because it is below 30 days.
    double days = expire / kSecondsPerDay;
    std::wstring amount =
        days < 1 ? FormatText(L"%.2f", expire / kSecondsPerHour) : FormatText(L"%.2f", days);
    std::wstring unit = lookup(days < 1 ? L"IDS_HOUR" : L"IDS_DAY");
    return {FormatText(L"%s%s", amount.c_str(), unit.c_str()),
            days < kRedDays ? L"ID_COLOR_RED" : L"ID_COLOR_BLACK"};
}

std::vector<const NodeGroup*> BridgeGroups(const NodeCatalogue& catalogue,
                                           const NodeRecord& chosen) {
    std::vector<const NodeGroup*> groups;
    for (const NodeGroup& group : catalogue.groups) {
        if (group.code != chosen.code) {
            groups.push_back(&group);
        }
    }
    return groups;
}

std::vector<const NodeRecord*> BridgeNodes(const NodeCatalogue& catalogue,
                                           const NodeRecord& chosen) {
    std::vector<const NodeRecord*> nodes;
    for (const auto& [ip, node] : catalogue.nodes) {
        if (node.bridgeable && node.code != chosen.code) {
            nodes.push_back(&node);
        }
    }
    // The catalogue's nodes are keyed by address, so sorting by index restores the order in which
    // the parser numbered them.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const NodeRecord* a, const NodeRecord* b) { return a->index < b->index; });
    return nodes;
}

std::vector<std::wstring> BridgePingHosts(const NodeCatalogue& catalogue,
                                          const NodeRecord& chosen) {
    std::vector<std::wstring> hosts;
    for (const auto& [ip, node] : catalogue.nodes) {
        // Unlike BridgeNodes, this neither checks bridgeable nor sorts, so the addresses come in
        // the map's key order.
        if (node.code != chosen.code) {
            hosts.push_back(ip);
        }
    }
    return hosts;
}
