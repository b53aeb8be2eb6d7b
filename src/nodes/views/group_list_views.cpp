/*
 * Group lists keep a catalogue and a selected index under the view-tree lock. ReplaceGroups builds
 * the rows outside the lock and swaps them in under it, clearing the selection. A click on a group
 * row marks that row, stores its group and calls the subclass's ShowGroup to fill the dialog's
 * node list, then measures the group. CNetGroupListView lists every public group, and private rows
 * are added by AddPrivateGroup. CBridgeGroupListView lists only groups whose code differs from the
 * chosen node's, and shows only those groups' bridgeable nodes of another country.
 */
#include "nodes/views/group_list_views.h"

#include <algorithm>

#include "nodes/group_measurement.h"
#include "nodes/views/node_list_views.h"
#include "nodes/views/node_rows.h"
#include "nodes/views/window_delay_receiver.h"
#include "skin/skin_dialog.h"

namespace {

// The node list is a sibling view, so it is found by id from the dialog's root. Without a dialog
// the result is null.
template <class View>
View* DialogView(const CSkinView& view, UINT id) {
    const CSkinDialog* dialog = view.GetDialog();
    return dialog == nullptr ? nullptr : FindView<View>(dialog->GetRootView(), id);
}

}  // namespace

int CNodeGroupListView::SelectedGroup() const {
    SkinUI::ViewTreeLock lock;
    return selected_;
}

std::shared_ptr<const NodeCatalogue> CNodeGroupListView::Catalogue() const {
    SkinUI::ViewTreeLock lock;
    return catalogue_;
}

void CNodeGroupListView::ReplaceGroups(std::shared_ptr<const NodeCatalogue> catalogue,
                                       const std::vector<int>& groups) {
    // Each index must be below catalogue->groups.size(). The rows are made before the lock is
    // taken to keep the lock short.
    std::vector<std::unique_ptr<CNodeListRow>> rows;
    if (catalogue != nullptr) {
        for (int index : groups) {
            rows.push_back(
                MakePublicGroupRow(catalogue->groups[static_cast<size_t>(index)], index));
        }
    }
    SkinUI::ViewTreeLock lock;
    RemoveAllItems();
    catalogue_ = std::move(catalogue);
    // An old index may not fit the new catalogue, so the selection is cleared.
    selected_ = kNoGroup;
    for (auto& row : rows) {
        AddItem(std::move(row));
    }
    Invalidate();
}

void CNodeGroupListView::OnItemClick(CSkinListItem& item, std::vector<Notice>& notices) {
    CSkinListView::OnItemClick(item, notices);
    // Items that are not node rows get only the base handling.
    const auto* chosen = dynamic_cast<const CNodeListRow*>(&item);
    if (chosen == nullptr) {
        return;
    }
    // Each row's marker child is shown only on the clicked row.
    for (CSkinView* child : GetChildren()) {
        if (CSkinView* marker = child->GetChildById(kGroupMarker)) {
            marker->SetVisible(child == &item);
        }
    }
    selected_ = chosen->Group();
    ShowGroup(selected_);
    MeasureSelectedGroup();
}

// Every click into the list measures again when a group is selected.
bool CNodeGroupListView::OnClick(SkinUI::Point, std::vector<Notice>&) {
    MeasureSelectedGroup();
    return true;
}

void CNodeGroupListView::MeasureSelectedGroup() {
    // Private nodes are never probed.
    if (selected_ < 0 || catalogue_ == nullptr ||
        static_cast<size_t>(selected_) >= catalogue_->groups.size()) {
        return;
    }
    std::vector<std::wstring> ips;
    // The addresses are copied so the measurement owns its own list; they follow the order of the
    // group's node set.
    for (const std::wstring& ip : catalogue_->groups[static_cast<size_t>(selected_)].nodes) {
        ips.push_back(ip);
    }
    // Refused while another measurement runs: one at a time in the whole client.
    StartGroupMeasurement(catalogue_, ips, std::make_shared<WindowDelayReceiver>(GetHWND()));
}

void CNetGroupListView::FillGroups(std::shared_ptr<const NodeCatalogue> catalogue) {
    std::vector<int> groups;
    if (catalogue != nullptr) {
        // The indexes follow catalogue order, so row n shows groups[n].
        for (size_t i = 0; i < catalogue->groups.size(); ++i) {
            groups.push_back(static_cast<int>(i));
        }
    }
    ReplaceGroups(std::move(catalogue), groups);
}

void CNetGroupListView::AddPrivateGroup() {
    // The row is appended after whatever rows exist. A later FillGroups removes it along with
    // every other row.
    AddItem(MakePrivateGroupRow());
    Invalidate();
}

void CNetGroupListView::ShowGroup(int group) {
    auto* nodes = DialogView<CNetNodeListView>(*this, kNodeList);
    if (nodes == nullptr) {
        return;
    }
    if (group == kPrivateGroup) {
        nodes->FillPrivateNodes(Catalogue());
    } else {
        nodes->FillPublicNodes(Catalogue(), static_cast<size_t>(group));
    }
}

std::vector<std::wstring> GroupBridgeIps(const NodeCatalogue& catalogue, const NodeGroup& group,
                                         const std::wstring& chosenCode) {
    std::vector<std::wstring> ips;
    // Nodes of the chosen node's country and nodes that are not bridgeable are left out.
    for (const NodeRecord* node : catalogue.NodesOf(group)) {
        if (node->bridgeable && node->code != chosenCode) {
            ips.push_back(node->ip);
        }
    }
    return ips;
}

void CBridgeGroupListView::FillGroups(std::shared_ptr<const NodeCatalogue> catalogue,
                                      const NodeRecord& chosen) {
    std::vector<int> groups;
    if (catalogue != nullptr) {
        for (size_t i = 0; i < catalogue->groups.size(); ++i) {
            // Groups are filtered by the group's own code, not by the codes of its nodes.
            if (catalogue->groups[i].code != chosen.code) {
                groups.push_back(static_cast<int>(i));
            }
        }
    }
    {
        SkinUI::ViewTreeLock lock;
        // The code is stored before the rows exist, so a click on a new row already filters with
        // this node's country.
        chosenCode_ = chosen.code;
    }
    ReplaceGroups(std::move(catalogue), groups);
}

void CBridgeGroupListView::ShowGroup(int group) {
    auto* nodes = DialogView<CBridgeNodeListView>(*this, kBridgeNodeList);
    const std::shared_ptr<const NodeCatalogue> catalogue = Catalogue();
    // A group index that the current catalogue does not hold, including a negative one, fills
    // nothing.
    if (nodes == nullptr || catalogue == nullptr || group < 0 ||
        static_cast<size_t>(group) >= catalogue->groups.size()) {
        return;
    }
    nodes->FillBridgeNodes(
        catalogue,
        GroupBridgeIps(*catalogue, catalogue->groups[static_cast<size_t>(group)], chosenCode_));
}
