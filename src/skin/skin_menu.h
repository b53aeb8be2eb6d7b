#pragma once
// Message boxes and pop-up menus. Both are modal: they return once the user has answered,
// and may be called from any thread (they run on the UI thread).

#include <string>

#include "skin/skin_types.h"

namespace SkinUI {

// style: 0 OK, 4 Yes/No, plus an icon (16 error, 0x40 information). Non-empty button texts
// replace the standard labels (button3 adds a third button that answers IDCANCEL). Returns
// IDOK, IDYES, IDNO, or IDCANCEL when the box was closed. flag is accepted and unused.
int MsgBox(const std::wstring& text, HWND owner, const std::wstring& caption, UINT style,
           const std::wstring& button1 = {}, const std::wstring& button2 = {},
           const std::wstring& button3 = {}, UINT flag = 0);

// Shows the menu file of the skin at point (screen coordinates). The chosen item's id is
// sent to dialog as WM_COMMAND and returned; 0 when nothing was chosen. size, direction and
// anchor place the menu on other skins; here it opens down and right from point.
UINT PopupMenu(HWND dialog, const std::wstring& menuFile, Point point, Size size, int direction,
               const void* anchor);

// Where the mouse pointer is, in screen coordinates.
Point GetCursorPos();

}  // namespace SkinUI
