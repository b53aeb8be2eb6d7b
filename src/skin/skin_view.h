#pragma once
// CSkinView: one element of a layout. A view holds its own state (text, images, colour keys,
// visibility, attributes); the widgets that show it are made and updated on the UI thread, so
// workers may change views directly, as the client's workers do.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_msgmap.h"
#include "skin/skin_types.h"

class CSkinDialog;
namespace SkinUI {
class Graphics;
}
namespace skin {
struct ViewPeer;
struct ViewAccess;
}  // namespace skin

class CSkinView : public CSkinMsgTarget {
public:
    // A message a view sends to its dialog after a click; sent once the view lock is released.
    struct Notice {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    enum class WidgetKind { Plain, Edit, Web };

    CSkinView();
    ~CSkinView() override;
    CSkinView(const CSkinView&) = delete;
    CSkinView& operator=(const CSkinView&) = delete;

    virtual const wchar_t* GetClassName() const { return L"CSkinView"; }

    UINT GetId() const;
    void SetId(UINT id);
    CSkinView* GetParent() const;
    // Depth-first search below this view; null when no view has the id.
    CSkinView* GetChildById(UINT id) const;
    std::vector<CSkinView*> GetChildren() const;
    // Every view below this one with the id, in document order.
    std::vector<CSkinView*> GetChildrenById(UINT id) const;
    CSkinView* AddChild(std::unique_ptr<CSkinView> child);
    // Takes a child out of this view; null when it is not a child.
    std::unique_ptr<CSkinView> ReleaseChild(CSkinView* child);
    void DeleteAllChild();
    CSkinDialog* GetDialog() const;
    HWND GetHWND() const;

    SkinUI::Rect GetRect() const;  // relative to the parent view
    void SetRect(const SkinUI::Rect& rect);

    std::wstring GetText() const;
    void SetText(const std::wstring& text);
    std::wstring GetImage() const;
    void SetImage(const std::wstring& imageName);
    std::wstring GetBkImage() const;
    void SetBkImage(const std::wstring& imageName);
    std::wstring GetColorKey() const;  // text colour, an ID_COLOR_* key
    void SetColorKey(const std::wstring& colorKey);
    std::wstring GetBkColorKey() const;
    void SetBkColorKey(const std::wstring& colorKey);
    std::wstring GetTips() const;
    void SetTips(const std::wstring& tips);
    bool IsVisible() const;
    void SetVisible(bool visible);
    int GetViewState() const;  // 0 normal, 3 takes no input
    void SetViewState(int state);
    bool TakesInput() const;

    // Named attributes from the layout or set by the client (a number is kept as its text).
    std::wstring GetAttribute(const std::wstring& name) const;
    void SetAttribute(const std::wstring& name, const std::wstring& value);
    long GetAttributeLong(const std::wstring& name, long fallback = 0) const;
    void SetAttribute(const std::wstring& name, long value);

    // Redraws the view (on the UI thread, soon).
    void Invalidate();

    // The view's own timer; every tick calls HandleTimer on the UI thread.
    void SetControlTimer(UINT intervalMs);
    void KillControlTimer();
    virtual void HandleTimer() {}

    // Called by the layout loader for every attribute of the element.
    virtual void InitAttribute(const std::wstring& name, const std::wstring& value);

    // Called once the layout loader has made the view and its children.
    virtual void OnLayoutLoaded() {}

    virtual void DrawBackground(SkinUI::Graphics& graphics);
    virtual void DrawForeground(SkinUI::Graphics& graphics);

    // Input, called on the UI thread with the view lock held. True when the view handled the
    // click; notices are sent to the dialog afterwards.
    virtual bool OnClick(SkinUI::Point where, std::vector<Notice>& notices);
    virtual bool OnDoubleClick(SkinUI::Point where, std::vector<Notice>& notices);
    virtual void OnWheel(int delta) { (void)delta; }

    virtual WidgetKind GetWidgetKind() const { return WidgetKind::Plain; }

protected:
    // Marks the view for a widget update on the UI thread.
    void Changed() const;
    // Removes one child (and frees it).
    void DeleteChild(CSkinView* child);

private:
    friend struct skin::ViewAccess;
    friend class CSkinDialog;

    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<skin::ViewPeer> peer_;
};

namespace SkinUI {
// Holds the lock of every view tree for its scope: no view is drawn, changed by another thread
// or freed meanwhile. A worker that may outlive the views it fills checks, under this lock,
// that they still exist before it touches them (a view going away clears a flag under it).
class ViewTreeLock {
public:
    ViewTreeLock();
    ~ViewTreeLock();
    ViewTreeLock(const ViewTreeLock&) = delete;
    ViewTreeLock& operator=(const ViewTreeLock&) = delete;
};
}  // namespace SkinUI

// The first view with the id that is a T (a layout may reuse an id for views of two kinds).
template <class T>
T* FindView(const CSkinView* root, UINT id) {
    if (root != nullptr) {
        for (CSkinView* view : root->GetChildrenById(id)) {
            if (T* found = dynamic_cast<T*>(view)) {
                return found;
            }
        }
    }
    return nullptr;
}
