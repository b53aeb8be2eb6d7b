/*
 * Builds the rows of the group, node and bridge lists from their layout files and fills their
 * children by id: captions, flags, delay labels, load bars and, for private nodes, the remaining
 * time. Each row keeps only its address and its group index. A click on a row is first tested
 * against its visible children, so a buy button sends the package-page command instead of checking
 * the row.
 */
#include "nodes/views/node_rows.h"

#include <algorithm>

#include "nodes/node_selection.h"
#include "skin/skin_controls.h"
#include "skin/skin_resources.h"

namespace {

constexpr wchar_t kBuyButtonImage[] = L"BuyButton.png";
constexpr wchar_t kNeutralFlag[] = L"flag/neutral.png";
// The longest code FlagImage will turn into a flag file name.
constexpr size_t kMaxCodeLength = 8;

// A layout without a child of that id is skipped silently.
void SetChildText(CSkinView& row, UINT id, const std::wstring& text) {
    if (CSkinView* child = row.GetChildById(id)) {
        child->SetText(text);
    }
}

// The bar position is clamped to 0..100: a load of 130 shows 100, -5 shows 0.
void SetLoad(CSkinView& row, int32_t load) {
    if (auto* bar = FindView<CSkinProgress>(&row, kNodeLoad)) {
        bar->SetPos(std::clamp(load, 0, 100));
    }
}

// The name and its comment below it; a name without a comment takes the row's height.
void SetNameAndComment(CSkinView& row, const NodeRecord& node) {
    SetChildText(row, kNodeName, NodeCaption(node));
    SetChildText(row, kNodeComment, node.comment);
    // With no comment the name is stretched from the row's top to its full height, keeping its
    // left and right edges.
    CSkinView* name = row.GetChildById(kNodeName);
    if (node.comment.empty() && name != nullptr) {
        const SkinUI::Rect rect = name->GetRect();
        name->SetRect(SkinUI::Rect{rect.left, 0, rect.right, row.GetRect().Height()});
    }
}

// Half-open: a point on the right or bottom edge (x == right) lies outside.
bool Contains(const SkinUI::Rect& rect, SkinUI::Point point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

}  // namespace

CNodeListRow::CNodeListRow(UINT id, const std::wstring& layoutFile, std::wstring ip, int group)
    : CSkinListItem(id, layoutFile), ip_(std::move(ip)), group_(group) {
    SetBkImage(L"ListItem.png");
}

bool CNodeListRow::OnClick(SkinUI::Point where, std::vector<Notice>& notices) {
    // The first visible child showing the buy-button image and containing the point wins; the
    // notice carries the package-page command and the row is not checked.
    for (const CSkinView* child : GetChildren()) {
        if (child->IsVisible() && child->GetImage() == kBuyButtonImage &&
            Contains(child->GetRect(), where)) {
            notices.push_back({WM_COMMAND, kCommandPackagePage, 0});
            return true;
        }
    }
    return CSkinListItem::OnClick(where, notices);
}

std::wstring FlagImage(const std::wstring& code) {
    if (code.empty()) {
        return L"flag/ALL.png";
    }
    // Only letters, at most 8 of them: "US" gives "flag/US.png" when the skin has that image,
    // while "U-S", a nine-letter code or a missing image give the neutral flag.
    const bool plain =
        code.size() <= kMaxCodeLength && std::all_of(code.begin(), code.end(), [](wchar_t c) {
            return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        });
    const std::wstring image = L"flag/" + code + L".png";
    return plain && SkinUI::ImageExists(image) ? image : kNeutralFlag;
}

std::wstring NodeCaption(const NodeRecord& node) {
    return node.name.empty() ? node.ip : node.name;
}

std::unique_ptr<CNodeListRow> MakePublicGroupRow(const NodeGroup& group, int index) {
    // Group rows carry no address; their group is the index the caller gives.
    auto row = std::make_unique<CNodeListRow>(kPublicGroupRowId, L"NetGroupItem.xml", L"", index);
    if (CSkinView* flag = row->GetChildById(kGroupFlag)) {
        flag->SetImage(FlagImage(group.code));
    }
    SetChildText(*row, kGroupCaption,
                 group.type == kGroupTypeAll ? SkinUI::GetString(L"IDS_ALL_Node") : group.name);
    return row;
}

std::unique_ptr<CNodeListRow> MakePrivateGroupRow() {
    auto row = std::make_unique<CNodeListRow>(kPrivateGroupRowId, L"PrivateGroupItem.xml", L"",
                                              kPrivateGroup);
    if (CSkinView* flag = row->GetChildById(kGroupFlag)) {
        flag->SetImage(L"flag/rainbow.png");
    }
    SetChildText(*row, kGroupCaption, SkinUI::GetString(L"IDS_PRIVATE_NODE"));
    return row;
}

std::unique_ptr<CNodeListRow> MakePublicNodeRow(const NodeRecord& node) {
    // Group 0 marks a public row, so UpdateNodeDelay does not take it for a private one.
    auto row = std::make_unique<CNodeListRow>(kNodeRowId, L"NetNodeItem.xml", node.ip, 0);
    SetNameAndComment(*row, node);
    ShowDelay(row->GetChildById(kNodeDelay), node.delay);
    SetLoad(*row, node.load);
    return row;
}

std::unique_ptr<CNodeListRow> MakePrivateNodeRow(const NodeRecord& node) {
    auto row =
        std::make_unique<CNodeListRow>(kNodeRowId, L"PrivateNodeItem.xml", node.ip, kPrivateGroup);
    SetNameAndComment(*row, node);
    // The remaining time and its colour go into the delay label, and the address into the load
    // slot, which the private layout uses as text.
    const RemainingTime remaining = PrivateNodeRemainingTime(
        node.expire, [](std::wstring_view key) { return SkinUI::GetString(std::wstring(key)); });
    if (CSkinView* label = row->GetChildById(kNodeDelay)) {
        label->SetText(remaining.text);
        label->SetColorKey(remaining.colourKey);
    }
    SetChildText(*row, kNodeLoad, node.ip);
    return row;
}

std::unique_ptr<CNodeListRow> MakeBridgeRow(const NodeRecord& node, int32_t serviceDelay) {
    auto row = std::make_unique<CNodeListRow>(kBridgeRowId, L"BridgeListItem.xml", node.ip, 0);
    SetChildText(*row, kNodeName, NodeCaption(node));
    // The own-delay column starts as -1, shown as none until the bridge view shows a measurement.
    ShowDelay(row->GetChildById(kBridgeOwnDelay), -1);
    ShowDelay(row->GetChildById(kBridgeServiceDelay), serviceDelay);
    SetLoad(*row, node.load);
    return row;
}

// A null label is ignored, so GetChildById results can be passed straight in.
void ShowDelay(CSkinView* label, int32_t delay) {
    if (label != nullptr) {
        label->SetText(DelayText(delay));
        label->SetColorKey(DelayColourKey(delay));
    }
}
