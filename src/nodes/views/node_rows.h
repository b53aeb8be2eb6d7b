#pragma once
// The rows of the group, node and bridge lists: list items made from their layouts, holding
// what they show by value (a group's index in its catalogue, a node's address), never a
// pointer into a catalogue that a reload may replace.

#include <cstdint>
#include <memory>
#include <string>

#include "nodes/node_catalogue.h"
#include "skin/skin_listview.h"

// Row ids: what a click on the row sends to the dialog as WM_COMMAND.
inline constexpr UINT kPublicGroupRowId = 200011;
inline constexpr UINT kPrivateGroupRowId = 200111;
inline constexpr UINT kNodeRowId = 200012;
inline constexpr UINT kBridgeRowId = 200013;

// Children of the rows.
inline constexpr UINT kGroupMarker = 100001;  // shown on the selected group only
inline constexpr UINT kGroupFlag = 100002;
inline constexpr UINT kGroupCaption = 100003;
inline constexpr UINT kNodeName = 100011;
inline constexpr UINT kNodeComment = 100012;
inline constexpr UINT kNodeDelay = 100013;  // private rows: the remaining time
inline constexpr UINT kNodeLoad = 100014;   // private rows: the address
inline constexpr UINT kBridgeOwnDelay = 100012;
inline constexpr UINT kBridgeServiceDelay = 100013;

// The main window's command that opens the package page; sent by a click on a buy button.
inline constexpr UINT kCommandPackagePage = 103;
inline constexpr int kPrivateGroup = -1;

class CNodeListRow : public CSkinListItem {
public:
    CNodeListRow(UINT id, const std::wstring& layoutFile, std::wstring ip, int group);
    const std::wstring& Ip() const { return ip_; }
    // The group's index in its catalogue (kPrivateGroup for the private group).
    int Group() const { return group_; }
    // A click on an element showing "BuyButton.png" asks for the package page instead of
    // checking the row.
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;

private:
    const std::wstring ip_;
    const int group_;
};

// "flag/<code>.png"; "flag/ALL.png" without a code; a neutral flag for a code the skin has
// no flag for (or that is no plain code).
std::wstring FlagImage(const std::wstring& code);
// The name a node is listed under: its name, else its address.
std::wstring NodeCaption(const NodeRecord& node);

std::unique_ptr<CNodeListRow> MakePublicGroupRow(const NodeGroup& group, int index);
std::unique_ptr<CNodeListRow> MakePrivateGroupRow();
std::unique_ptr<CNodeListRow> MakePublicNodeRow(const NodeRecord& node);
std::unique_ptr<CNodeListRow> MakePrivateNodeRow(const NodeRecord& node);
// `serviceDelay` is the ServerPing delay, -1 when none.
std::unique_ptr<CNodeListRow> MakeBridgeRow(const NodeRecord& node, int32_t serviceDelay);

// A delay label: "<n> ms" or "--", black below 301 ms, else red.
void ShowDelay(CSkinView* label, int32_t delay);
