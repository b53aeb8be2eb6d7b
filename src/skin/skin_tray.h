#pragma once
// The notification-area icon of a window. Mouse actions on it arrive at the window as the
// callback message with the icon id in wParam and WM_LBUTTONUP, WM_LBUTTONDBLCLK or
// WM_RBUTTONUP in lParam. Where the desktop has no tray these do nothing. Any thread.

#include <string>

#include "skin/skin_resources.h"
#include "skin/skin_types.h"

namespace SkinUI {

bool TrayAvailable();
void TrayAdd(HWND window, UINT id, UINT callbackMessage, const Icon& icon, const std::wstring& tip);
void TrayBalloon(HWND window, UINT id, const std::wstring& title, const std::wstring& text);
void TrayDelete(HWND window, UINT id);

}  // namespace SkinUI
