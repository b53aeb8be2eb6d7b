#pragma once
// The Qt side of a window: its top-level widget, its handle and its timers.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>

#include "skin/skin_types.h"

class CSkinWndHost;

namespace skin {

struct WindowNative {
    QPointer<QWidget> widget;
    std::atomic<HWND> handle{nullptr};  // written on the UI thread, read by workers
    std::map<UINT, QTimer*> timers;     // children of widget
};

// The handle registry: handles are never reused, so a stale handle finds nothing.
HWND RegisterWindow(CSkinWndHost* window);
void UnregisterWindow(HWND handle);
CSkinWndHost* FindWindow(HWND handle);  // UI thread
// The handle of the newest window that `match` accepts; null when none does (UI thread).
HWND FindNewestWindow(const std::function<bool(CSkinWndHost*)>& match);
// The window is going away: messages sent to it from other threads return 0 from now on,
// and senders already waiting are released, so that the UI thread may wait for workers
// while it tears the window down. Sends from the UI thread itself still arrive.
void RefuseOtherThreadSends(HWND handle);

}  // namespace skin
