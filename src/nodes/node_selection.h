#pragma once
// The node of a connection, and what the node and bridge rows show.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nodes/best_node_queue.h"
#include "platform/thread.h"

inline constexpr int32_t kStatusNoUsableNode = 1007;
inline constexpr uint32_t kStartupWaitMs = 30000;

// The user's node when one is chosen; otherwise, once the start-up worker has ended (waited for
// at most 30 s), the best measured node (the catalogue's record, else the queue's copy, kept in
// `taken`). Null with `statusCode` 1007 when there is none.
NodeRecord* ChooseConnectionNode(NodeRecord* chosenNode, const platform::Thread& startupWorker,
                                 BestNodeQueue& queue, NodeCatalogue& catalogue, NodeRecord& taken,
                                 int32_t& statusCode);

// "<delay> ms" for 1..1000 ms, else "--".
std::wstring DelayText(int32_t delay);
// ID_COLOR_BLACK below 301 ms (failures included), else ID_COLOR_RED.
const wchar_t* DelayColourKey(int32_t delay);

struct RemainingTime {
    std::wstring text;
    const wchar_t* colourKey;
};
// A private node's paid time left: IDS_EXPIRED, hours below a day, else days, two decimals
// each; red below 30 days. `lookup` gives the string table's text of a key.
RemainingTime PrivateNodeRemainingTime(
    int32_t expire, const std::function<std::wstring(std::wstring_view)>& lookup);

// Bridge candidates for the chosen node: groups and bridgeable nodes of other countries (nodes
// by index), and the addresses whose service-side delays are asked for (all nodes of other
// countries, bridgeable or not).
std::vector<const NodeGroup*> BridgeGroups(const NodeCatalogue& catalogue,
                                           const NodeRecord& chosen);
std::vector<const NodeRecord*> BridgeNodes(const NodeCatalogue& catalogue,
                                           const NodeRecord& chosen);
std::vector<std::wstring> BridgePingHosts(const NodeCatalogue& catalogue, const NodeRecord& chosen);
