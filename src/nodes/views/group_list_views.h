#pragma once
// The group lists: CNetGroupListView of the main window (the catalogue's public groups and the
// private group) and CBridgeGroupListView of the bridge selector (the groups of other
// countries than the chosen node's).
//
// A click on a group row marks it (child 100001 shows on the selected row only), fills the
// dialog's node list with the group's nodes on a worker, and, as every click into the list
// while a group is selected, measures the selected group's nodes through the client's one
// measuring worker (results go to the dialog as MSG_NODE_DELAY). A click on a "BuyButton.png"
// element sends the main window's command 103 instead.

#include <memory>
#include <string>
#include <vector>

#include "nodes/node_catalogue.h"
#include "skin/skin_listview.h"

class CNodeGroupListView : public CSkinListView {
public:
    static constexpr int kNoGroup = -2;

    // The selected group's index in the catalogue, kPrivateGroup for the private group,
    // kNoGroup when none is selected.
    int SelectedGroup() const;
    std::shared_ptr<const NodeCatalogue> Catalogue() const;

    void OnItemClick(CSkinListItem& item, std::vector<Notice>& notices) override;
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;

protected:
    // One public group row per index, replacing every row; nothing is selected afterwards.
    void ReplaceGroups(std::shared_ptr<const NodeCatalogue> catalogue,
                       const std::vector<int>& groups);
    // Fills the dialog's node list with the group (UI thread, view lock held).
    virtual void ShowGroup(int group) = 0;

private:
    void MeasureSelectedGroup();

    std::shared_ptr<const NodeCatalogue> catalogue_;  // under the view-tree lock
    int selected_ = kNoGroup;
};

class CNetGroupListView : public CNodeGroupListView {
public:
    // The main window's node list, filled with the selected group.
    static constexpr UINT kNodeList = 200002;

    const wchar_t* GetClassName() const override { return L"CNetGroupListView"; }
    // One row per public group of the catalogue, in order, then a redraw.
    void FillGroups(std::shared_ptr<const NodeCatalogue> catalogue);
    // Adds the private group's row at the end.
    void AddPrivateGroup();

protected:
    void ShowGroup(int group) override;
};

class CBridgeGroupListView : public CNodeGroupListView {
public:
    // The bridge selector's node list, filled with the selected group's bridge nodes.
    static constexpr UINT kBridgeNodeList = 300002;

    const wchar_t* GetClassName() const override { return L"CBridgeGroupListView"; }
    // The groups whose country differs from the node the bridge is for.
    void FillGroups(std::shared_ptr<const NodeCatalogue> catalogue, const NodeRecord& chosen);

protected:
    void ShowGroup(int group) override;

private:
    std::wstring chosenCode_;  // under the view-tree lock
};

// The bridge candidates of a group for a node: its bridgeable nodes of another country, by
// index.
std::vector<std::wstring> GroupBridgeIps(const NodeCatalogue& catalogue, const NodeGroup& group,
                                         const std::wstring& chosenCode);
