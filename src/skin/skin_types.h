#pragma once
// The window vocabulary of the skin library: pointer-sized message parameters, opaque window
// handles and the message numbers the client relies on.

#include <cstdint>

struct SkinWindowTag;
using HWND = SkinWindowTag*;  // opaque; never dereferenced
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;

inline constexpr UINT WM_NCDESTROY = 130;
inline constexpr UINT WM_CLOSE = 16;
inline constexpr UINT WM_COMMAND = 273;
inline constexpr UINT WM_TIMER = 275;
inline constexpr UINT WM_LBUTTONUP = 514;
inline constexpr UINT WM_LBUTTONDBLCLK = 515;
inline constexpr UINT WM_RBUTTONUP = 517;
inline constexpr UINT WM_USER = 1024;
inline constexpr UINT MSG_SKIN_TRAY_NOTIFY = 1025;
// Notifications that views send to their dialog.
inline constexpr UINT MSG_SKIN_ITEM_ACTIVATED = 1037;  // wParam row id, lParam the row
inline constexpr UINT MSG_SKIN_RADIO_CHANGED = 1038;   // lParam the radio button

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr UINT MB_OK = 0;
inline constexpr UINT MB_YESNO = 4;
inline constexpr UINT MB_ICONERROR = 16;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

// View states: 0 normal, 3 disabled (takes no input).
inline constexpr int VIEW_STATE_NORMAL = 0;
inline constexpr int VIEW_STATE_DISABLED = 3;

namespace SkinUI {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Size {
    int cx = 0;
    int cy = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

}  // namespace SkinUI
