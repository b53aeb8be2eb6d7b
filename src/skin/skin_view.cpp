/*
 * Keeps each view's state in a private State block guarded by the shared recursive view lock, so
 * any thread can read or change a view. Each setter stores its value and then calls Changed, which
 * climbs to the root view, takes its owning dialog and invalidates it. The tree owns its children
 * through unique_ptr, so removing a child frees its whole subtree. The destructor detaches the UI
 * widget before scheduling it for deletion. InitAttribute routes layout attributes to the typed
 * setters, and the draw methods read them back under the same lock.
 */
#include "skin/skin_view.h"

#include <algorithm>
#include <cwchar>
#include <iostream>

#include "skin/qt/dispatcher.h"
#include "skin/qt/view_access.h"
#include "skin/qt/view_widget.h"
#include "skin/skin_dialog.h"
#include "skin/skin_graphics.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"

struct CSkinView::State {
    UINT id = 0;
    CSkinView* parent = nullptr;
    CSkinDialog* owner = nullptr;  // set on the root view of a dialog
    // Owning pointers: erasing an entry destroys that child and everything below it.
    std::vector<std::unique_ptr<CSkinView>> children;
    SkinUI::Rect rect;
    std::wstring text, image, bkImage, color, bkColor, tips;
    bool visible = true;
    int viewState = VIEW_STATE_NORMAL;
    std::map<std::wstring, std::wstring> attributes;
    // An interval of 0 means no timer, which is what KillControlTimer sets. timerChanged flags a
    // new interval for the UI side, which reads and clears it through ViewAccess.
    UINT timerMs = 0;
    bool timerChanged = false;
};

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}

namespace skin {
// Only the root's owner is ever read, because GetDialog climbs to the root before it looks.
void ViewAccess::SetOwner(CSkinView& root, CSkinDialog* dialog) {
    Lock lock(ViewLock());
    root.state_->owner = dialog;
}
UINT ViewAccess::TimerInterval(const CSkinView& view) {
    return view.state_->timerMs;
}
bool ViewAccess::HasPendingTimerChange(const CSkinView& view) {
    return view.state_->timerChanged;
}
void ViewAccess::ClearPendingTimerChange(const CSkinView& view) {
    view.state_->timerChanged = false;
}
}  // namespace skin

CSkinView::CSkinView()
    : state_(std::make_unique<State>()), peer_(std::make_unique<skin::ViewPeer>()) {}

// Children are cleared first, under the lock, so the whole subtree is gone before this view's own
// widget is detached.
CSkinView::~CSkinView() {
    Lock lock(skin::ViewLock());
    state_->children.clear();
    // The widget may be in use on the UI thread right now; it is deleted there, and it no
    // longer reaches this view because the widget looks views up through its peer.
    if (QWidget* widget = peer_->widget.data()) {
        if (auto* link = dynamic_cast<skin::ViewLink*>(widget)) {
            link->view = nullptr;
        }
        widget->deleteLater();
    }
    // deleteLater defers the timer's deletion to its thread's event loop rather than deleting it
    // here.
    if (QTimer* timer = peer_->timer.data()) {
        timer->deleteLater();
    }
}

UINT CSkinView::GetId() const {
    Lock lock(skin::ViewLock());
    return state_->id;
}
void CSkinView::SetId(UINT id) {
    Lock lock(skin::ViewLock());
    state_->id = id;
}
CSkinView* CSkinView::GetParent() const {
    Lock lock(skin::ViewLock());
    return state_->parent;
}

// Checks each child and then that child's subtree before the next sibling, so the first match in
// document order wins. This view's own id is never compared.
CSkinView* CSkinView::GetChildById(UINT id) const {
    Lock lock(skin::ViewLock());
    for (const auto& child : state_->children) {
        if (child->state_->id == id) {
            return child.get();
        }
        if (CSkinView* found = child->GetChildById(id)) {
            return found;
        }
    }
    return nullptr;
}

// Pre-order. For example, children A (id 5, holding C with id 5) and B (id 5) give A, C, B.
std::vector<CSkinView*> CSkinView::GetChildrenById(UINT id) const {
    Lock lock(skin::ViewLock());
    std::vector<CSkinView*> found;
    for (const auto& child : state_->children) {
        if (child->state_->id == id) {
            found.push_back(child.get());
        }
        for (CSkinView* below : child->GetChildrenById(id)) {
            found.push_back(below);
        }
    }
    return found;
}

std::vector<CSkinView*> CSkinView::GetChildren() const {
    Lock lock(skin::ViewLock());
    std::vector<CSkinView*> result;
    for (const auto& child : state_->children) {
        result.push_back(child.get());
    }
    return result;
}

// The parent link is set while the unique_ptr is still valid. The returned raw pointer stays valid
// while this view owns the child.
CSkinView* CSkinView::AddChild(std::unique_ptr<CSkinView> child) {
    Lock lock(skin::ViewLock());
    child->state_->parent = this;
    state_->children.push_back(std::move(child));
    Changed();
    return state_->children.back().get();
}

// Ownership passes to the caller and the parent link is cleared, so GetDialog on the released view
// no longer reaches the old dialog.
std::unique_ptr<CSkinView> CSkinView::ReleaseChild(CSkinView* child) {
    Lock lock(skin::ViewLock());
    auto& children = state_->children;
    auto found = std::find_if(children.begin(), children.end(),
                              [child](const auto& c) { return c.get() == child; });
    if (found == children.end()) {
        return nullptr;
    }
    std::unique_ptr<CSkinView> released = std::move(*found);
    children.erase(found);
    released->state_->parent = nullptr;
    Changed();
    return released;
}

// The children are swapped out under one hold of the lock and destroyed under a second. Between
// the two, other threads already see this view as empty.
void CSkinView::DeleteAllChild() {
    std::vector<std::unique_ptr<CSkinView>> doomed;
    {
        Lock lock(skin::ViewLock());
        doomed.swap(state_->children);
        Changed();
    }
    Lock lock(skin::ViewLock());
    doomed.clear();
}

// Unlike ReleaseChild, this frees the child. A pointer that is not a child is ignored.
void CSkinView::DeleteChild(CSkinView* child) {
    Lock lock(skin::ViewLock());
    auto& children = state_->children;
    auto found = std::find_if(children.begin(), children.end(),
                              [child](const auto& c) { return c.get() == child; });
    if (found != children.end()) {
        children.erase(found);
        Changed();
    }
}

// Climbs the parent links to the root. Only a root carries an owner, so a detached subtree yields
// null.
CSkinDialog* CSkinView::GetDialog() const {
    Lock lock(skin::ViewLock());
    const CSkinView* view = this;
    while (view->state_->parent != nullptr) {
        view = view->state_->parent;
    }
    return view->state_->owner;
}

// Null when the view is not under a dialog.
HWND CSkinView::GetHWND() const {
    CSkinDialog* dialog = GetDialog();
    return dialog == nullptr ? nullptr : dialog->GetHWND();
}

// Each getter reads under the lock. Each setter stores the value and calls Changed, which
// invalidates the dialog even when the value did not change.
#define SKIN_VIEW_FIELD(Type, Getter, Setter, field) \
    Type CSkinView::Getter() const {                 \
        Lock lock(skin::ViewLock());                 \
        return state_->field;                        \
    }                                                \
    void CSkinView::Setter(const Type& value) {      \
        Lock lock(skin::ViewLock());                 \
        state_->field = value;                       \
        Changed();                                   \
    }

SKIN_VIEW_FIELD(SkinUI::Rect, GetRect, SetRect, rect)
SKIN_VIEW_FIELD(std::wstring, GetText, SetText, text)
SKIN_VIEW_FIELD(std::wstring, GetImage, SetImage, image)
SKIN_VIEW_FIELD(std::wstring, GetBkImage, SetBkImage, bkImage)
SKIN_VIEW_FIELD(std::wstring, GetColorKey, SetColorKey, color)
SKIN_VIEW_FIELD(std::wstring, GetBkColorKey, SetBkColorKey, bkColor)
SKIN_VIEW_FIELD(std::wstring, GetTips, SetTips, tips)
#undef SKIN_VIEW_FIELD

bool CSkinView::IsVisible() const {
    Lock lock(skin::ViewLock());
    return state_->visible;
}
void CSkinView::SetVisible(bool visible) {
    Lock lock(skin::ViewLock());
    state_->visible = visible;
    Changed();
}
int CSkinView::GetViewState() const {
    Lock lock(skin::ViewLock());
    return state_->viewState;
}
void CSkinView::SetViewState(int viewState) {
    Lock lock(skin::ViewLock());
    state_->viewState = viewState;
    Changed();
}
// A view that is hidden or in state 3 takes no input; every other state does.
bool CSkinView::TakesInput() const {
    Lock lock(skin::ViewLock());
    return state_->visible && state_->viewState != VIEW_STATE_DISABLED;
}

std::wstring CSkinView::GetAttribute(const std::wstring& name) const {
    Lock lock(skin::ViewLock());
    auto found = state_->attributes.find(name);
    return found == state_->attributes.end() ? std::wstring() : found->second;
}
void CSkinView::SetAttribute(const std::wstring& name, const std::wstring& value) {
    Lock lock(skin::ViewLock());
    state_->attributes[name] = value;
    Changed();
}
// An absent or empty attribute gives the fallback. Any other text returns whatever StringToLong
// makes of it, never the fallback.
long CSkinView::GetAttributeLong(const std::wstring& name, long fallback) const {
    const std::wstring text = GetAttribute(name);
    return text.empty() ? fallback : SkinUI::StringToLong(text);
}
void CSkinView::SetAttribute(const std::wstring& name, long value) {
    SetAttribute(name, SkinUI::IntToString(value));
}

void CSkinView::Invalidate() {
    Changed();
}

// Only records the interval and raises the flag; the UI side picks the change up through
// ViewAccess.
void CSkinView::SetControlTimer(UINT intervalMs) {
    Lock lock(skin::ViewLock());
    state_->timerMs = intervalMs;
    state_->timerChanged = true;
    Changed();
}
void CSkinView::KillControlTimer() {
    SetControlTimer(0);
}

// A view that is not under a dialog triggers no redraw.
void CSkinView::Changed() const {
    if (CSkinDialog* dialog = GetDialog()) {
        dialog->Invalidate();
    }
}

namespace {
// Only these three exact lowercase spellings are true, so "True" or "on" read as false.
bool ReadBool(const std::wstring& value) {
    return value == L"true" || value == L"1" || value == L"yes";
}
// Layouts name every user-visible text by its string-table key, in any attribute.
std::wstring ResolveText(const std::wstring& value) {
    // rfind at position 0 is a prefix test: "IDS_TITLE" is looked up, while "Title IDS_" is kept
    // as written.
    return value.rfind(L"IDS_", 0) == 0 ? SkinUI::GetString(value) : value;
}
}  // namespace

namespace SkinUI {
// Takes the same recursive lock every view method uses, so the holder may still call view methods
// on its own thread.
ViewTreeLock::ViewTreeLock() {
    skin::ViewLock().lock();
}
ViewTreeLock::~ViewTreeLock() {
    skin::ViewLock().unlock();
}
}  // namespace SkinUI

// Known names go to their typed setters: id and state are parsed as numbers, and text and tips
// resolve string keys. Any other name is stored as a generic attribute, also after key resolution.
void CSkinView::InitAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"id") {
        SetId(static_cast<UINT>(SkinUI::StringToLong(value)));
    } else if (name == L"text") {
        SetText(ResolveText(value));
    } else if (name == L"image") {
        SetImage(value);
    } else if (name == L"bkimage") {
        SetBkImage(value);
    } else if (name == L"color") {
        SetColorKey(value);
    } else if (name == L"bkcolor") {
        SetBkColorKey(value);
    } else if (name == L"tips") {
        SetTips(ResolveText(value));
    } else if (name == L"visible") {
        SetVisible(ReadBool(value));
    } else if (name == L"state") {
        SetViewState(static_cast<int>(SkinUI::StringToLong(value)));
    } else {
        SetAttribute(name, ResolveText(value));
    }
}

// The colour fill comes first, with the "radius" attribute (0 when absent) passed to FillRect; the
// background image is drawn over it.
void CSkinView::DrawBackground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect bounds = graphics.GetBounds();
    if (const std::wstring color = GetBkColorKey(); !color.empty()) {
        graphics.FillRect(bounds, color, GetAttributeLong(L"radius"));
    }
    if (const std::wstring image = GetBkImage(); !image.empty()) {
        graphics.DrawImage(image, bounds);
    }
}

// Layers are drawn in order: centred image, then text, then the placeholder on top.
void CSkinView::DrawForeground(SkinUI::Graphics& graphics) {
    const SkinUI::Rect bounds = graphics.GetBounds();
    if (const std::wstring image = GetImage(); !image.empty()) {
        graphics.DrawImageCentred(image, bounds);
    }
    if (const std::wstring text = GetText(); !text.empty()) {
        SkinUI::TextStyle style;
        style.colorKey = GetColorKey();
        // A missing fontsize is passed on as 0.
        style.pointSize = static_cast<int>(GetAttributeLong(L"fontsize", 0));
        style.bold = ReadBool(GetAttribute(L"bold"));
        style.align = GetAttribute(L"align");
        graphics.DrawText(text, bounds, style);
    }
    if (const std::wstring missing = GetAttribute(L"placeholder"); !missing.empty()) {
        graphics.DrawPlaceholder(bounds, missing);
    }
}

// The base view handles no clicks and adds no notices.
bool CSkinView::OnClick(SkinUI::Point, std::vector<Notice>&) {
    return false;
}
bool CSkinView::OnDoubleClick(SkinUI::Point, std::vector<Notice>&) {
    return false;
}
