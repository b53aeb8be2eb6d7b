#pragma once
// Windows of the skin library: handles, messages across threads, timers, showing.
//
// SendMessageW runs the handler at once on the UI thread, or, from another thread, waits until
// the UI thread has run it and returns its result. PostMessageW queues the message; a message
// whose window has gone by the time it is delivered is dropped.

#include <memory>
#include <string>

#include "skin/skin_msgmap.h"
#include "skin/skin_types.h"

class QWidget;
namespace skin {
struct WindowNative;
}

class CSkinWndHost : public CSkinMsgTarget {
public:
    CSkinWndHost();
    ~CSkinWndHost() override;
    CSkinWndHost(const CSkinWndHost&) = delete;
    CSkinWndHost& operator=(const CSkinWndHost&) = delete;

    // Null while the window does not exist.
    HWND GetHWND() const;

    // SW_HIDE, SW_SHOW, SW_SHOWNORMAL; safe from any thread.
    void ShowWindow(int command);
    bool IsWindowVisible() const;
    void SetForegroundWindow();
    void SetWindowText(const std::wstring& title);

    // WM_TIMER with the timer id in wParam, every intervalMs, until KillTimer.
    bool SetTimer(UINT id, UINT intervalMs);
    void KillTimer(UINT id);

    // The window's top-level widget while it exists (for the skin's own use).
    QWidget* GetNativeWidget() const;

    // Every message for this window comes through here, on the UI thread.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    skin::WindowNative& Native() const { return *native_; }

private:
    std::unique_ptr<skin::WindowNative> native_;
};

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What became of a message delivered with PostMessageAndWait: `handled` is false when it was
// dropped (the window was gone, or went away before or while its handler ran).
struct PostWaitResult {
    bool handled = false;
    LRESULT result = 0;
};
// For workers that must wait while the handler may run a modal dialog: queues the message and
// waits until the UI thread has run its handler, or until the message is dropped, whichever
// comes first, so a worker never waits on a window that has ended. On the UI thread it runs
// the handler at once.
PostWaitResult PostMessageAndWait(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsWindow(HWND window);

namespace SkinUI {
// The same number for the same name within the process, above the client's own messages.
UINT RegisterWindowMessage(const std::wstring& name);
}  // namespace SkinUI
