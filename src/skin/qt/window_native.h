#pragma once
// The Qt side of a window: its top-level widget, its handle and its timers.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>

#include "skin/skin_types.h"

class CSkinWndHost;

namespace skin {

struct WindowNative {
    QPointer<QWidget> widget;
    HWND handle = nullptr;
    std::map<UINT, QTimer*> timers;  // children of widget
};

// The handle registry: handles are never reused, so a stale handle finds nothing.
HWND RegisterWindow(CSkinWndHost* window);
void UnregisterWindow(HWND handle);
CSkinWndHost* FindWindow(HWND handle);  // UI thread

}  // namespace skin
