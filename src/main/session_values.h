#pragma once
// The values of the running session that the UI thread, the workers and the engines share.
// Flags and numbers are atomic; texts and nodes are copied in and out under a lock, so no
// reader ever sees a half-written value or a node that a catalogue reload has freed.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "nodes/node_catalogue.h"

// One loaded catalogue. Once published only its nodes' atomic delays change (the probes
// measure them); a reload publishes a new one, and whoever still holds the old one keeps it
// alive.
using CatalogueSnapshot = std::shared_ptr<const NodeCatalogue>;

class SessionValues {
public:
    std::atomic<bool> connected{false};  // from stage 5 until the disconnect worker ends
    std::atomic<int32_t> stage{0};       // the last connection stage handled
    std::atomic<int32_t> billingFailures{0};
    std::atomic<bool> globalProxy{false};
    std::atomic<bool> smartRouting{true};
    std::atomic<bool> fastMode{true};
    std::atomic<bool> safeMode{false};
    std::atomic<uint32_t> serverListTick{0};  // tick of the last catalogue load; 0 never
    std::atomic<int32_t> defaultRouteInterface{-1};

    // The node chosen for the next connection (none: the best pick), the bridge chosen in the
    // bridge selector, and the node of the connection being made or running.
    std::optional<NodeRecord> SelectedNode() const;
    void SetSelectedNode(std::optional<NodeRecord> node);
    std::optional<NodeRecord> SelectedBridge() const;
    void SetSelectedBridge(std::optional<NodeRecord> bridge);
    std::optional<NodeRecord> ConnectionNode() const;
    void SetConnectionNode(std::optional<NodeRecord> node);

    std::wstring DefaultGateway() const;
    void SetDefaultGateway(std::wstring gateway);
    // The `ip` of the node the billing worker asks about; empty when idle.
    std::wstring BillingNodeAddress() const;
    void SetBillingNodeAddress(std::wstring address);

    CatalogueSnapshot Catalogue() const;
    // Publishes a newly loaded catalogue and forgets the delays measured for the old one.
    void PublishCatalogue(CatalogueSnapshot catalogue);
    // The delay a probe measured for the node at `ip` in the current catalogue; -1 if none.
    int32_t MeasuredDelay(const std::wstring& ip) const;
    void RecordDelay(const std::wstring& ip, int32_t delay);
    // A copy of the current catalogue's public or private node at `ip`, with its measured
    // delay; none when the catalogue has no such node.
    std::optional<NodeRecord> FindNode(const std::wstring& ip) const;

private:
    mutable std::mutex mutex_;
    std::optional<NodeRecord> selectedNode_;
    std::optional<NodeRecord> selectedBridge_;
    std::optional<NodeRecord> connectionNode_;
    std::wstring defaultGateway_;
    std::wstring billingNodeAddress_;
    CatalogueSnapshot catalogue_;
    std::map<std::wstring, int32_t> delays_;
};
