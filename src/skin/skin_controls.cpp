/*
 * Implements click handling and drawing for the skin's buttons, check boxes, radio buttons,
 * hyperlinks, progress bars and tabbed page views. The OnClick methods change state and append
 * notices, usually a WM_COMMAND carrying the view's id and address, which the widget layer sends
 * to the dialog after the view lock is released. The state setters take the recursive view lock
 * and then call Changed. The draw methods read attributes and colour keys and paint through
 * SkinUI::Graphics.
 */
#include "skin/skin_controls.h"

#include "skin/qt/dispatcher.h"
#include "skin/qt/view_widget.h"
#include "skin/skin_graphics.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;

// Bold applies only for exactly "true". An empty align attribute takes the caller's default, so a
// button centres and a check box aligns left.
SkinUI::TextStyle StyleOf(const CSkinView& view, const wchar_t* defaultAlign) {
    SkinUI::TextStyle style;
    style.colorKey = view.GetColorKey();
    style.pointSize = static_cast<int>(view.GetAttributeLong(L"fontsize"));
    style.bold = view.GetAttribute(L"bold") == L"true";
    style.align = view.GetAttribute(L"align");
    if (style.align.empty()) {
        style.align = defaultAlign;
    }
    return style;
}

// WM_COMMAND with the view's id as wParam and its address as lParam.
CSkinView::Notice Command(const CSkinView& view) {
    return {WM_COMMAND, view.GetId(), reinterpret_cast<LPARAM>(&view)};
}
}  // namespace

bool CSkinButton::OnClick(SkinUI::Point, std::vector<Notice>& notices) {
    // A button that names a menu opens it instead of sending a command; DeliverNotices handles the
    // popup notice.
    if (!GetAttribute(L"menu").empty()) {
        notices.push_back({skin::kNoticePopupMenu, 0, reinterpret_cast<LPARAM>(this)});
    } else {
        notices.push_back(Command(*this));
    }
    return true;
}

void CSkinButton::DrawBackground(SkinUI::Graphics& graphics) {
    // The button fill is drawn only when the skin gives the button no image or colour of its own.
    if (GetBkImage().empty() && GetBkColorKey().empty() && GetImage().empty()) {
        graphics.FillRect(graphics.GetBounds(), L"ID_COLOR_BUTTON", 4);
    }
    CSkinView::DrawBackground(graphics);
}

void CSkinButton::DrawForeground(SkinUI::Graphics& graphics) {
    if (const std::wstring image = GetImage(); !image.empty()) {
        graphics.DrawImageCentred(image, graphics.GetBounds());
    }
    graphics.DrawText(GetText(), graphics.GetBounds(), StyleOf(*this, L"center"));
}

// The lock is recursive, so setters and draw code already holding it can call this.
bool CSkinCheckBox::GetCheck() const {
    Lock lock(skin::ViewLock());
    return checked_;
}

void CSkinCheckBox::SetCheck(bool checked) {
    Lock lock(skin::ViewLock());
    checked_ = checked;
    Changed();
}

void CSkinCheckBox::InitAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"checked") {
        // Both "true" and "1" check the box, and any other value unchecks it.
        SetCheck(value == L"true" || value == L"1");
    } else {
        CSkinButton::InitAttribute(name, value);
    }
}

bool CSkinCheckBox::OnClick(SkinUI::Point, std::vector<Notice>& notices) {
    // Toggles first, so the dialog receiving the command reads the new state.
    SetCheck(!GetCheck());
    notices.push_back(Command(*this));
    return true;
}

void CSkinCheckBox::DrawBackground(SkinUI::Graphics& graphics) {
    // Skips CSkinButton's fill, so a check box never gets the button colour.
    CSkinView::DrawBackground(graphics);
}

void CSkinCheckBox::DrawForeground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect bounds = graphics.GetBounds();
    const int box = 14;
    // Centres the 14-pixel box vertically: in a view 24 high, top is 5 and the box spans 5 to 19.
    const int top = (bounds.Height() - box) / 2;
    graphics.FillRect({0, top, box, top + box}, L"ID_COLOR_BORDER", 3);
    graphics.FillRect({1, top + 1, box - 1, top + box - 1},
                      GetCheck() ? L"ID_COLOR_ACCENT" : L"ID_COLOR_WHITE", 2);
    if (GetCheck()) {
        // Once checked, a white square inset 4 pixels sits on the accent fill.
        graphics.FillRect({4, top + 4, box - 4, top + box - 4}, L"ID_COLOR_WHITE", 1);
    }
    // The label starts 6 pixels right of the box, at x 20.
    graphics.DrawText(GetText(), {box + 6, 0, bounds.right, bounds.bottom},
                      StyleOf(*this, L"left"));
}

void CSkinRadioButton::SetCheck(bool checked) {
    Lock lock(skin::ViewLock());
    if (checked && GetParent() != nullptr) {
        const std::wstring group = GetAttribute(L"group");
        // Only siblings under the same parent whose group attributes are equal are unchecked.
        for (CSkinView* sibling : GetParent()->GetChildren()) {
            auto* radio = dynamic_cast<CSkinRadioButton*>(sibling);
            if (radio != nullptr && radio != this && radio->GetAttribute(L"group") == group) {
                // Calls the base SetCheck, so unchecking a sibling does not rerun this group
                // logic.
                radio->CSkinCheckBox::SetCheck(false);
            }
        }
    }
    // The recursive lock lets this nested call take the lock again without deadlock.
    CSkinCheckBox::SetCheck(checked);
}

bool CSkinRadioButton::OnClick(SkinUI::Point, std::vector<Notice>& notices) {
    SetCheck(true);
    notices.push_back(Command(*this));
    // A second notice after the command tells the dialog the radio selection changed.
    notices.push_back({MSG_SKIN_RADIO_CHANGED, GetId(), reinterpret_cast<LPARAM>(this)});
    return true;
}

void CSkinRadioButton::DrawForeground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect bounds = graphics.GetBounds();
    const int box = 14;
    const int top = (bounds.Height() - box) / 2;
    graphics.FillRect({0, top, box, top + box}, L"ID_COLOR_BORDER", box / 2);
    graphics.FillRect({1, top + 1, box - 1, top + box - 1}, L"ID_COLOR_WHITE", box / 2);
    if (GetCheck()) {
        graphics.FillRect({4, top + 4, box - 4, top + box - 4}, L"ID_COLOR_ACCENT", 3);
    }
    graphics.DrawText(GetText(), {box + 6, 0, bounds.right, bounds.bottom},
                      StyleOf(*this, L"left"));
}

// Searches depth first in pre-order: a child is checked before its subtree, and its subtree before
// later siblings. A null group gives null.
CSkinRadioButton* CSkinRadioButton::GetChecked(const CSkinView* group) {
    if (group == nullptr) {
        return nullptr;
    }
    Lock lock(skin::ViewLock());
    for (CSkinView* child : group->GetChildren()) {
        if (auto* radio = dynamic_cast<CSkinRadioButton*>(child); radio && radio->GetCheck()) {
            return radio;
        }
        if (CSkinRadioButton* found = GetChecked(child)) {
            return found;
        }
    }
    return nullptr;
}

bool CSkinHyperlink::OnClick(SkinUI::Point where, std::vector<Notice>& notices) {
    // The URL opens first, then the click continues as a button, giving a menu popup when a menu
    // is named and a command otherwise.
    if (const std::wstring url = GetUrl(); !url.empty()) {
        SkinUI::OpenURL(url);
    }
    return CSkinButton::OnClick(where, notices);
}

void CSkinHyperlink::DrawForeground(SkinUI::Graphics& graphics) {
    SkinUI::TextStyle style = StyleOf(*this, L"left");
    if (style.colorKey.empty()) {
        style.colorKey = L"ID_COLOR_LINK";
    }
    graphics.DrawText(GetText(), graphics.GetBounds(), style);
}

void CSkinProgress::SetPos(std::int64_t pos) {
    Lock lock(skin::ViewLock());
    pos_ = pos;
    Changed();
}

std::int64_t CSkinProgress::GetPos() const {
    Lock lock(skin::ViewLock());
    return pos_;
}

void CSkinProgress::SetRange(std::int64_t minimum, std::int64_t maximum) {
    Lock lock(skin::ViewLock());
    min_ = minimum;
    // Keeps the maximum above the minimum so the fill never divides by zero: SetRange(5, 5) stores
    // 5 and 6.
    max_ = maximum > minimum ? maximum : minimum + 1;
    Changed();
}

void CSkinProgress::DrawForeground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect bounds = graphics.GetBounds();
    std::int64_t pos = GetPos();
    pos = pos < min_ ? min_ : (pos > max_ ? max_ : pos);
    // Computed in 64 bits before narrowing. For a bar 200 wide with range 0 to 100 and pos 30,
    // filled is 200*30/100 = 60.
    const int filled = static_cast<int>(bounds.Width() * (pos - min_) / (max_ - min_));
    if (GetBkImage().empty()) {
        graphics.FillRect(bounds, L"ID_COLOR_TRACK", bounds.Height() / 2);
    }
    if (filled > 0) {
        const SkinUI::Rect bar{0, 0, filled, bounds.bottom};
        // A foreimage attribute shows that image in the filled part; without one, the part gets an
        // accent fill.
        if (const std::wstring image = GetAttribute(L"foreimage"); !image.empty()) {
            graphics.DrawImage(image, bar);
        } else {
            graphics.FillRect(bar, L"ID_COLOR_ACCENT", bounds.Height() / 2);
        }
    }
    if (const std::wstring text = GetText(); !text.empty()) {
        graphics.DrawText(text, bounds, StyleOf(*this, L"center"));
    }
}

void CSkinPageView::OnLayoutLoaded() {
    // A nonzero current attribute names the starting page by id, and otherwise the first child is
    // shown. An id that matches no page leaves every page hidden.
    const long initial = GetAttributeLong(L"current");
    std::vector<CSkinView*> pages = GetChildren();
    if (initial != 0) {
        SetCurrentPage(static_cast<UINT>(initial));
    } else if (!pages.empty()) {
        SetCurrentPage(pages.front()->GetId());
    }
}

void CSkinPageView::SetCurrentPage(UINT pageId) {
    Lock lock(skin::ViewLock());
    current_ = pageId;
    for (CSkinView* page : GetChildren()) {
        // Only pages whose id matches are shown, and all others are hidden.
        page->SetVisible(page->GetId() == pageId);
    }
    Changed();
}

UINT CSkinPageView::GetCurrentPage() const {
    Lock lock(skin::ViewLock());
    return current_;
}

bool CSkinPageView::OnClick(SkinUI::Point where, std::vector<Notice>& notices) {
    const std::vector<CSkinView*> pages = GetChildren();
    // Only clicks in the tab strip along the top are taken. With no tab height or no pages,
    // OnClick returns false.
    if (TabHeight() <= 0 || where.y >= TabHeight() || pages.empty()) {
        return false;
    }
    // Tabs share the width equally. At width 300 with three pages, tabWidth is 100, and x 250
    // gives index 2.
    const int tabWidth = GetRect().Width() / static_cast<int>(pages.size());
    const size_t index = static_cast<size_t>(where.x / (tabWidth > 0 ? tabWidth : 1));
    // Leftover pixels from the division give an index past the last page and are refused. At width
    // 301, x 300 gives index 3.
    if (index >= pages.size()) {
        return false;
    }
    SetCurrentPage(pages[index]->GetId());
    // The command carries the page's id as wParam and the page view itself as lParam.
    notices.push_back({WM_COMMAND, pages[index]->GetId(), reinterpret_cast<LPARAM>(this)});
    return true;
}

void CSkinPageView::DrawForeground(SkinUI::Graphics& graphics) {
    const std::vector<CSkinView*> pages = GetChildren();
    if (TabHeight() <= 0 || pages.empty()) {
        return;
    }
    // Uses the same equal tab widths as OnClick, so a drawn tab matches the area that selects it.
    const int tabWidth = graphics.GetBounds().Width() / static_cast<int>(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const int left = static_cast<int>(i) * tabWidth;
        const bool current = pages[i]->GetId() == GetCurrentPage();
        const SkinUI::Rect tab{left, 0, left + tabWidth, TabHeight()};
        if (current) {
            // The current tab gets a 3-pixel accent underline inset 8 pixels on each side.
            graphics.FillRect({left + 8, TabHeight() - 3, left + tabWidth - 8, TabHeight()},
                              L"ID_COLOR_ACCENT", 1);
        }
        SkinUI::TextStyle style;
        style.align = L"center";
        style.bold = current;
        style.colorKey = current ? L"ID_COLOR_ACCENT" : L"ID_COLOR_TEXT_DIM";
        std::wstring caption = pages[i]->GetAttribute(L"tab");
        // Captions starting with IDS_ are looked up as strings, and any others are shown as
        // written.
        if (caption.rfind(L"IDS_", 0) == 0) {
            caption = SkinUI::GetString(caption);
        }
        graphics.DrawText(caption, tab, style);
    }
}
