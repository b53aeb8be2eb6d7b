#pragma once
// CBridgeSelector ("BridgeSelector.xml"): picks the relay node (bridge) for a chosen node.
//
// On opening it shows a progress panel while its worker lists the bridge candidates of the
// catalogue and asks the service (ServerPing) for their delays as seen from the node; then it
// shows the bridge group and node lists. Clicking into the group list measures the selected
// group from here. DoModal returns 1 once a bridge is checked and confirmed (ChosenBridge then
// holds it); confirming without one says so and keeps the dialog open.
//
// Closing the dialog while the worker runs ends the dialog at once: the worker keeps only
// shared state and drops its result when it finishes (its request ends with its time-out).

#include <memory>
#include <optional>

#include "nodes/node_catalogue.h"
#include "skin/skin_dialog.h"

class CBridgeSelector : public CSkinDialog {
public:
    static constexpr UINT kProgressPanel = 200000;
    static constexpr UINT kProgressBar = 200001;
    static constexpr UINT kListPanel = 300000;
    static constexpr UINT kGroupList = 300001;
    static constexpr UINT kNodeList = 300002;
    static constexpr UINT kNodeFlag = 100101;
    static constexpr UINT kNodeName = 100102;
    static constexpr UINT kBridgeFlag = 100103;
    static constexpr UINT kBridgeName = 100104;
    static constexpr UINT kConfirmButton = 100008;
    static constexpr UINT kCancelButton = 100009;
    static constexpr UINT kProgressTimer = 1;
    // Posted by the worker once the lists are filled.
    static constexpr UINT kMsgCandidatesReady = 101100;

    CBridgeSelector(std::shared_ptr<const NodeCatalogue> catalogue, NodeRecord node);
    ~CBridgeSelector() override;

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;

    std::optional<NodeRecord> ChosenBridge() const;
    // True once the worker has filled the lists (for tests and the controller's checks).
    bool CandidatesShown() const;

private:
    struct Shared;

    LRESULT OnTimer(WPARAM id, LPARAM);
    LRESULT OnCandidatesReady(WPARAM, LPARAM);
    LRESULT OnNodeDelay(WPARAM, LPARAM node);
    LRESULT OnBridgeChecked(WPARAM, LPARAM);
    LRESULT OnConfirm(WPARAM, LPARAM);
    LRESULT OnCancel(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);
    void StartWorker();

    const std::shared_ptr<const NodeCatalogue> catalogue_;
    const NodeRecord node_;
    std::shared_ptr<Shared> shared_;
    std::optional<NodeRecord> chosen_;  // UI thread
    bool candidatesShown_ = false;      // UI thread
};
