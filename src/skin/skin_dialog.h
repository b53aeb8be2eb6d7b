#pragma once
// CSkinDialog: a window made from a layout file, run modally until EndDialog.

#include <atomic>
#include <memory>
#include <string>

#include "skin/skin_view.h"
#include "skin/skin_window.h"

class CSkinDialog : public CSkinWndHost {
public:
    explicit CSkinDialog(std::wstring layoutFile);
    ~CSkinDialog() override;

    // Loads the layout, calls OnInitDialog, shows the window and returns the code given to
    // EndDialog once the window has ended. On another thread than the UI thread it runs on
    // the UI thread and waits.
    INT_PTR DoModal(HWND owner = nullptr);
    // Ends the modal run with code; safe from any thread.
    void EndDialog(INT_PTR code);

    // False ends the dialog at once (with IDCANCEL unless EndDialog was called).
    virtual bool OnInitDialog() { return true; }
    // The window's close button: ends with IDCANCEL unless overridden.
    virtual void HandleEndDialog() { EndDialog(IDCANCEL); }

    const std::wstring& GetLayoutFile() const { return layoutFile_; }
    CSkinView* GetRootView() const { return root_.get(); }
    CSkinView* GetChildById(UINT id) const;
    // The first view with the id that is a T; null (and a line on standard error) if none.
    template <class T>
    T* GetChild(UINT id) const {
        T* found = FindView<T>(root_.get(), id);
        if (found == nullptr) {
            ReportMissing(id);
        }
        return found;
    }

    // The window menu: a layout view with the attribute menu="window" pops it up.
    void SetMenu(const std::wstring& menuFile);
    std::wstring GetMenu() const;

    // Updates the widgets from the views soon (coalesced); safe from any thread.
    void Invalidate();
    // Updates the widgets from the views now (UI thread).
    void SyncWidgets();

private:
    void ReportMissing(UINT id) const;
    void FinishWindow();

    std::wstring layoutFile_;
    std::unique_ptr<CSkinView> root_;
    std::wstring menuFile_;
    std::atomic<bool> syncPending_{false};
    std::atomic<bool> ended_{false};
    INT_PTR endCode_ = IDCANCEL;
    struct Loop;
    std::unique_ptr<Loop> loop_;
};
