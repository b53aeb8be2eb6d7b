#pragma once
// The node list of the main window (CNetNodeListView) and the bridge node list of the bridge
// selector (CBridgeNodeListView). Both fill on worker threads (see NodeListFill) from an
// immutable catalogue snapshot, keep a map from a node's address to its row, and update a
// row when its node has been measured.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "nodes/node_catalogue.h"
#include "nodes/views/node_list_fill.h"
#include "skin/skin_listview.h"

class CNetNodeListView : public CSkinListView {
public:
    // Column captions of the main window that follow what the list shows.
    static constexpr UINT kFirstCaption = 200112;
    static constexpr UINT kSecondCaption = 200113;

    CNetNodeListView();
    ~CNetNodeListView() override;
    const wchar_t* GetClassName() const override { return L"CNetNodeListView"; }
    void OnLayoutLoaded() override;

    // The public nodes of group `groupIndex` of the catalogue, by index (the answer's order).
    void FillPublicNodes(std::shared_ptr<const NodeCatalogue> catalogue, size_t groupIndex);
    // The catalogue's private nodes, in list order.
    void FillPrivateNodes(std::shared_ptr<const NodeCatalogue> catalogue);

    // Shows the node's current delay in its row. Skipped for a measurement result while a fill
    // runs (the fill shows current delays itself); an address without a row is ignored.
    void UpdateNodeDelay(const std::wstring& ip, bool fromMeasurement);

    bool IsFilling() const { return fill_.Running(); }
    bool WaitForFill(uint32_t timeoutMs) const { return fill_.Wait(timeoutMs); }
    // The address of the checked row; empty when none is checked.
    std::wstring CheckedNodeIp() const;

private:
    void ShowCaptions(bool privateNodes);

    std::wstring publicEmptyTips_;
    NodeListFill fill_;
};

class CBridgeNodeListView : public CSkinListView {
public:
    CBridgeNodeListView();
    ~CBridgeNodeListView() override;
    const wchar_t* GetClassName() const override { return L"CBridgeNodeListView"; }

    // The bridge nodes `ips` (in this order) of the catalogue.
    void FillBridgeNodes(std::shared_ptr<const NodeCatalogue> catalogue,
                         const std::vector<std::wstring>& ips);
    // The service's delays of the bridges (ServerPing), shown now and in later fills.
    void SetServiceDelays(std::map<std::wstring, int32_t> delays);

    // fromMeasurement: the client's own probe measured the node (first delay column);
    // otherwise the service's delay is shown again (second column).
    void UpdateNodeDelay(const std::wstring& ip, bool fromMeasurement);

    bool IsFilling() const { return fill_.Running(); }
    bool WaitForFill(uint32_t timeoutMs) const { return fill_.Wait(timeoutMs); }
    std::wstring CheckedNodeIp() const;

private:
    // Shared with the fill workers, which may outlive the view.
    struct Delays {
        mutable std::mutex mutex;
        std::map<std::wstring, int32_t> service;
        std::set<std::wstring> measured;  // shown in the first column once measured here
        int32_t Service(const std::wstring& ip) const;
        bool Measured(const std::wstring& ip) const;
    };

    std::shared_ptr<Delays> delays_;
    NodeListFill fill_;
};
