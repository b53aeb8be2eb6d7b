#pragma once
// Loading the node catalogue: at most once in five minutes, never while connected. Each load
// is published as a new immutable snapshot, then shown and measured.

#include <cstdint>

#include "main/account_session.h"
#include "main/connection_seams.h"
#include "main/session_values.h"
#include "nodes/best_node_queue.h"

inline constexpr uint32_t kCatalogueFreshMs = 300000;

// Whether the server-list worker loads: not while connected, and not again within five
// minutes of a load that gave a catalogue with nodes.
bool CatalogueLoadDue(bool connected, const CatalogueSnapshot& catalogue, uint32_t nowTick,
                      uint32_t lastLoadTick);

class ServerListSteps {
public:
    virtual ~ServerListSteps() = default;
    virtual uint32_t TickCount() = 0;
    virtual void SetStatus(const wchar_t* key) = 0;
    // Waits for the probes of an earlier load.
    virtual void WaitForEarlierProbes() = 0;
    // Fills the group and node lists and sets their column headers.
    virtual void ShowCatalogue(const CatalogueSnapshot& catalogue) = 0;
    // Measures the catalogue's public nodes; each result reaches the window.
    virtual void MeasureCatalogue(const CatalogueSnapshot& catalogue) = 0;
};

// True when a catalogue with nodes was loaded.
bool RunServerListWorker(ServerListSteps& steps, ConnectionService& service,
                         const AccountSession& account, SessionValues& session,
                         BestNodeQueue& bestNodes);

// What the window shows for a measured node: its row, and the node panel's best pick when
// that changed.
class MeasuredNodeViews {
public:
    virtual ~MeasuredNodeViews() = default;
    virtual void UpdateNodeRow(const NodeRecord& node) = 0;
    virtual void ShowBestNode(const NodeRecord& node) = 0;
};

// The node measured message (UI thread): the delay is kept with the catalogue, the node is
// offered to the best-node queue, and the views follow.
void OnNodeMeasured(const NodeRecord& node, SessionValues& session, BestNodeQueue& bestNodes,
                    MeasuredNodeViews& views);
