/*
 * Builds list rows from a layout file and stacks them vertically in a scrolling list view. Each
 * row's top is its position minus the list's scroll offset. Checked state, item data and scroll
 * position are read and written under the recursive view lock, so other threads can use them
 * safely. A click on a row goes to its parent list, which checks that row alone and queues a
 * WM_COMMAND notice. A double click queues MSG_SKIN_ITEM_ACTIVATED instead.
 */
#include "skin/skin_listview.h"

#include <algorithm>

#include "skin/qt/dispatcher.h"
#include "skin/skin_factory.h"
#include "skin/skin_graphics.h"

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}

CSkinListItem::CSkinListItem(UINT id, const std::wstring& layoutFile) {
    SetId(id);
    // LoadLayout never returns null, so an unreadable file still gives a placeholder-sized row.
    std::unique_ptr<CSkinView> layout = SkinUI::LoadLayout(layoutFile);
    const SkinUI::Rect rect = layout->GetRect();
    // The row starts at the origin; AddItem later sets its top and gives it the list's width.
    SetRect(SkinUI::Rect{0, 0, rect.Width(), rect.Height()});
    // The layout's root only carries the row's size; its children become the row's.
    std::vector<CSkinView*> children = layout->GetChildren();
    // The loop walks a copy of the child list while each child is released from the layout and
    // added to this row.
    for (CSkinView* child : children) {
        AddChild(layout->ReleaseChild(child));
    }
}

void CSkinListItem::SetData(LPARAM data) {
    Lock lock(skin::ViewLock());
    data_ = data;
}

LPARAM CSkinListItem::GetData() const {
    Lock lock(skin::ViewLock());
    return data_;
}

bool CSkinListItem::IsChecked() const {
    Lock lock(skin::ViewLock());
    return checked_;
}

int CSkinListItem::GetHeight() const {
    return GetRect().Height();
}

bool CSkinListItem::OnClick(SkinUI::Point, std::vector<Notice>& notices) {
    // A row outside a list view does nothing, but it still reports the click as handled.
    if (auto* list = dynamic_cast<CSkinListView*>(GetParent())) {
        list->OnItemClick(*this, notices);
    }
    return true;
}

bool CSkinListItem::OnDoubleClick(SkinUI::Point, std::vector<Notice>& notices) {
    notices.push_back({MSG_SKIN_ITEM_ACTIVATED, GetId(), reinterpret_cast<LPARAM>(this)});
    return true;
}

void CSkinListItem::DrawBackground(SkinUI::Graphics& graphics) {
    // The selected fill is drawn under the base background, so the row's own drawing stays on top.
    if (IsChecked()) {
        graphics.FillRect(graphics.GetBounds(), L"ID_COLOR_SELECTED");
    }
    CSkinView::DrawBackground(graphics);
}

CSkinListItem* CSkinListView::AddItem(std::unique_ptr<CSkinListItem> item) {
    Lock lock(skin::ViewLock());
    const std::vector<CSkinView*> rows = GetChildren();
    // Only the new row is placed (below the last one): filling a long list stays linear.
    const int top = rows.empty() ? -scroll_ : rows.back()->GetRect().bottom;
    const int height = item->GetRect().Height();
    item->SetRect(SkinUI::Rect{0, top, GetRect().Width(), top + height});
    return static_cast<CSkinListItem*>(AddChild(std::move(item)));
}

void CSkinListView::RemoveAllItems() {
    {
        Lock lock(skin::ViewLock());
        // The scroll is reset so rows added next start again at top 0.
        scroll_ = 0;
    }
    DeleteAllChild();
}

int CSkinListView::GetItemCount() const {
    return static_cast<int>(GetChildren().size());
}

CSkinListItem* CSkinListView::GetItem(int index) const {
    const std::vector<CSkinView*> rows = GetChildren();
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return nullptr;
    }
    return dynamic_cast<CSkinListItem*>(rows[static_cast<size_t>(index)]);
}

CSkinListItem* CSkinListView::GetChecked() const {
    Lock lock(skin::ViewLock());
    for (CSkinView* child : GetChildren()) {
        // Returns the first checked row, or null when none is checked.
        if (auto* row = dynamic_cast<CSkinListItem*>(child); row && row->checked_) {
            return row;
        }
    }
    return nullptr;
}

void CSkinListView::SetChecked(CSkinListItem* item) {
    Lock lock(skin::ViewLock());
    for (CSkinView* child : GetChildren()) {
        if (auto* row = dynamic_cast<CSkinListItem*>(child)) {
            // Passing null clears every row; each row is invalidated so its highlight is redrawn.
            row->checked_ = row == item;
            row->Invalidate();
        }
    }
}

void CSkinListView::OnItemClick(CSkinListItem& item, std::vector<Notice>& notices) {
    SetChecked(&item);
    notices.push_back({WM_COMMAND, item.GetId(), reinterpret_cast<LPARAM>(&item)});
}

// A click on the list itself sends no notice but still counts as handled.
bool CSkinListView::OnClick(SkinUI::Point, std::vector<Notice>&) {
    return true;
}

void CSkinListView::OnWheel(int delta) {
    Lock lock(skin::ViewLock());
    int content = 0;
    for (CSkinView* child : GetChildren()) {
        content += child->GetRect().Height();
    }
    const int maxScroll = std::max(0, content - GetRect().Height());
    // A delta of 120 scrolls up by 40 pixels. The range is 0 to content minus view height: 300
    // pixels of rows in a 200-high list allow a scroll of 0 to 100. Integer division drops deltas
    // under 3.
    scroll_ = std::clamp(scroll_ - delta / 3, 0, maxScroll);
    Relayout();
}

// Restacks every row from -scroll_ at the list's width, then calls Changed so the change is picked
// up.
void CSkinListView::Relayout() {
    int top = -scroll_;
    const int width = GetRect().Width();
    for (CSkinView* child : GetChildren()) {
        const int height = child->GetRect().Height();
        child->SetRect(SkinUI::Rect{0, top, width, top + height});
        top += height;
    }
    Changed();
}

void CSkinListView::DrawForeground(SkinUI::Graphics& graphics) {
    const std::wstring tips = GetAttribute(L"emptytips");
    // The hint is shown only when there are no rows and the emptytips attribute is not empty.
    if (GetChildren().empty() && !tips.empty()) {
        SkinUI::TextStyle style;
        style.align = L"center";
        style.colorKey = L"ID_COLOR_TEXT_DIM";
        graphics.DrawText(tips, graphics.GetBounds(), style);
    }
}
