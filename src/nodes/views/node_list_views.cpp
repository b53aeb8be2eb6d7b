/*
 * Fills the main window's node list and the bridge selector's list by copying records out of a
 * catalogue snapshot and handing them to NodeListFill, which builds the rows on a worker. Later
 * delay updates look up a row by its address under the view-tree lock and redraw only its delay
 * labels. The net view switches its captions and empty text between public and private nodes in
 * the prepare step, which runs while the list is empty. The bridge view keeps service delays and
 * the addresses measured here in a shared Delays object that its row maker reads, so a refill
 * still shows them.
 */
#include "nodes/views/node_list_views.h"

#include <algorithm>

#include "skin/skin_dialog.h"
#include "skin/skin_resources.h"

namespace {

// Dereferences each pointer and copies the record in the same order, giving the fill a vector of
// its own.
std::vector<NodeRecord> CopiesOf(const std::vector<const NodeRecord*>& nodes) {
    std::vector<NodeRecord> list;
    list.reserve(nodes.size());
    for (const NodeRecord* node : nodes) {
        list.push_back(*node);
    }
    return list;
}

// Reads the checked item under the view-tree lock; no checked item, or one that is not a
// CNodeListRow, gives an empty address.
std::wstring CheckedIp(const CSkinListView& list) {
    SkinUI::ViewTreeLock lock;
    const auto* row = dynamic_cast<const CNodeListRow*>(list.GetChecked());
    return row == nullptr ? std::wstring() : row->Ip();
}

}  // namespace

CNetNodeListView::CNetNodeListView() : fill_(*this) {}

CNetNodeListView::~CNetNodeListView() = default;

void CNetNodeListView::OnLayoutLoaded() {
    // Keeps the layout's own empty text, so that a public fill can bring it back after a private
    // fill replaced it.
    publicEmptyTips_ = GetAttribute(L"emptytips");
}

// Runs as the fill's prepare step; without a dialog or a root view only the empty text changes.
void CNetNodeListView::ShowCaptions(bool privateNodes) {
    SetEmptyTips(privateNodes ? SkinUI::GetString(L"IDS_USER_HOST_ISEMPTY") : publicEmptyTips_);
    CSkinDialog* dialog = GetDialog();
    if (dialog == nullptr || dialog->GetRootView() == nullptr) {
        return;
    }
    const CSkinView* root = dialog->GetRootView();
    const std::pair<UINT, const wchar_t*> captions[] = {
        {kFirstCaption, privateNodes ? L"IDS_DURATION_BALANCE2" : L"IDS_DELAY"},
        {kSecondCaption, privateNodes ? L"IDS_PRIVATE_IP" : L"IDS_LOAD"},
    };
    // Every view with the caption's id anywhere under the root gets the text, so several captions
    // may share one id.
    for (const auto& [id, key] : captions) {
        for (CSkinView* caption : root->GetChildrenById(id)) {
            caption->SetText(SkinUI::GetString(key));
        }
    }
}

void CNetNodeListView::FillPublicNodes(std::shared_ptr<const NodeCatalogue> catalogue,
                                       size_t groupIndex) {
    std::vector<NodeRecord> nodes;
    // A null catalogue or an index past the end (index 3 of 3 groups) leaves `nodes` empty, so
    // Start still runs and the list ends up empty.
    if (catalogue != nullptr && groupIndex < catalogue->groups.size()) {
        nodes = CopiesOf(catalogue->NodesOf(catalogue->groups[groupIndex]));
    }
    fill_.Start(std::move(catalogue), NodeListFill::Source::kPublicNodes, std::move(nodes),
                MakePublicNodeRow, [this] { ShowCaptions(false); });
}

void CNetNodeListView::FillPrivateNodes(std::shared_ptr<const NodeCatalogue> catalogue) {
    std::vector<NodeRecord> nodes;
    if (catalogue != nullptr) {
        nodes = catalogue->privateNodes;
    }
    fill_.Start(std::move(catalogue), NodeListFill::Source::kPrivateNodes, std::move(nodes),
                MakePrivateNodeRow, [this] { ShowCaptions(true); });
}

void CNetNodeListView::UpdateNodeDelay(const std::wstring& ip, bool fromMeasurement) {
    // Only measurement results are dropped while filling; other updates still go to the rows made
    // so far.
    if (fromMeasurement && fill_.Running()) {
        return;
    }
    SkinUI::ViewTreeLock lock;
    CNodeListRow* row = fill_.RowOf(ip);
    const std::shared_ptr<const NodeCatalogue> catalogue = fill_.Catalogue();
    // Private rows show the remaining time in the delay label, so rows of kPrivateGroup keep it.
    if (row == nullptr || row->Group() == kPrivateGroup || catalogue == nullptr) {
        return;
    }
    if (const NodeRecord* node = FindNode(*catalogue, NodeListFill::Source::kPublicNodes, ip)) {
        ShowDelay(row->GetChildById(kNodeDelay), node->delay);
    }
}

std::wstring CNetNodeListView::CheckedNodeIp() const {
    return CheckedIp(*this);
}

// delays_ is declared before fill_, so it exists before the fill is made.
CBridgeNodeListView::CBridgeNodeListView() : delays_(std::make_shared<Delays>()), fill_(*this) {}

CBridgeNodeListView::~CBridgeNodeListView() = default;

// -1 for an address without a service delay, which MakeBridgeRow shows as none.
int32_t CBridgeNodeListView::Delays::Service(const std::wstring& ip) const {
    std::lock_guard lock(mutex);
    auto found = service.find(ip);
    return found == service.end() ? -1 : found->second;
}

bool CBridgeNodeListView::Delays::Measured(const std::wstring& ip) const {
    std::lock_guard lock(mutex);
    return measured.count(ip) != 0;
}

void CBridgeNodeListView::FillBridgeNodes(std::shared_ptr<const NodeCatalogue> catalogue,
                                          const std::vector<std::wstring>& ips) {
    // The records hold only the address; rows show the catalogue's public record of each address,
    // and an address the catalogue lacks gets no row.
    std::vector<NodeRecord> nodes;
    for (const std::wstring& ip : ips) {
        NodeRecord copy;
        copy.ip = ip;
        nodes.push_back(copy);
    }
    // The lambda holds its own shared pointer to Delays, so a worker that outlives the view can
    // still read it; the own-delay column is filled only for addresses already measured here.
    auto makeRow = [delays = delays_](const NodeRecord& node) {
        auto row = MakeBridgeRow(node, delays->Service(node.ip));
        if (delays->Measured(node.ip)) {
            ShowDelay(row->GetChildById(kBridgeOwnDelay), node.delay);
        }
        return row;
    };
    fill_.Start(std::move(catalogue), NodeListFill::Source::kPublicNodes, std::move(nodes), makeRow,
                nullptr);
}

void CBridgeNodeListView::SetServiceDelays(std::map<std::wstring, int32_t> delays) {
    {
        // The new map is stored before the rows are redrawn, so a fill running meanwhile makes its
        // next rows with it; the two locks are never held together.
        std::lock_guard lock(delays_->mutex);
        delays_->service = std::move(delays);
    }
    SkinUI::ViewTreeLock lock;
    for (CSkinView* child : GetChildren()) {
        if (auto* row = dynamic_cast<CNodeListRow*>(child)) {
            ShowDelay(row->GetChildById(kBridgeServiceDelay), delays_->Service(row->Ip()));
        }
    }
}

// Recording the measurement first means a row made by a later fill shows its own delay too.
void CBridgeNodeListView::UpdateNodeDelay(const std::wstring& ip, bool fromMeasurement) {
    if (fromMeasurement) {
        std::lock_guard lock(delays_->mutex);
        delays_->measured.insert(ip);
    }
    SkinUI::ViewTreeLock lock;
    CNodeListRow* row = fill_.RowOf(ip);
    const std::shared_ptr<const NodeCatalogue> catalogue = fill_.Catalogue();
    if (row == nullptr || catalogue == nullptr) {
        return;
    }
    // A service update redraws the second column from the stored delays; a measurement redraws the
    // first from the catalogue's record.
    if (!fromMeasurement) {
        ShowDelay(row->GetChildById(kBridgeServiceDelay), delays_->Service(ip));
    } else if (const NodeRecord* node =
                   FindNode(*catalogue, NodeListFill::Source::kPublicNodes, ip)) {
        ShowDelay(row->GetChildById(kBridgeOwnDelay), node->delay);
    }
}

std::wstring CBridgeNodeListView::CheckedNodeIp() const {
    return CheckedIp(*this);
}
