#include "main/main_node_lists.h"

#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/node_rows.h"

namespace {

constexpr UINT kGroupList = 200001;
constexpr UINT kNodeList = 200002;

}  // namespace

void MainNodeLists::Fill(const CatalogueSnapshot& catalogue) {
    if (auto* groups = dialog_.GetChild<CNetGroupListView>(kGroupList)) {
        groups->FillGroups(catalogue);
        groups->AddPrivateGroup();
    }
    // Until a group is chosen the node list shows the first one, so that the measured delays
    // can be seen at once.
    auto* nodes = dialog_.GetChild<CNetNodeListView>(kNodeList);
    if (nodes != nullptr && catalogue != nullptr && !catalogue->groups.empty()) {
        nodes->FillPublicNodes(catalogue, 0);
    }
}

void MainNodeLists::UpdateRow(const NodeRecord& node) {
    if (auto* nodes = dialog_.GetChild<CNetNodeListView>(kNodeList)) {
        nodes->UpdateNodeDelay(node.ip, true);
    }
}

std::optional<NodeRecord> MainNodeLists::CheckedNode() const {
    auto* nodes = dialog_.GetChild<CNetNodeListView>(kNodeList);
    const std::wstring ip = nodes == nullptr ? std::wstring() : nodes->CheckedNodeIp();
    return ip.empty() ? std::nullopt : session_.FindNode(ip);
}

std::optional<NodeRecord> MainNodeLists::NodeOfRow(LPARAM row) const {
    auto* nodes = dialog_.GetChild<CNetNodeListView>(kNodeList);
    if (nodes == nullptr || row == 0) {
        return std::nullopt;
    }
    std::wstring ip;
    {
        // The notice names a row that a fill may have replaced since: only a row that is
        // still in the list is read.
        SkinUI::ViewTreeLock lock;
        for (CSkinView* child : nodes->GetChildren()) {
            if (dynamic_cast<CSkinListItem*>(child) == reinterpret_cast<CSkinListItem*>(row)) {
                if (const auto* nodeRow = dynamic_cast<const CNodeListRow*>(child)) {
                    ip = nodeRow->Ip();
                }
                break;
            }
        }
    }
    return ip.empty() ? std::nullopt : session_.FindNode(ip);
}
