#pragma once
// Hooks for tests: answer message boxes and menus in place of a user, click and type into
// views, grab windows as images, keep the browser engine out.

#include <functional>
#include <string>
#include <vector>

#include "skin/skin_types.h"

namespace SkinUI::Testing {

struct MessageBoxSeen {
    std::wstring text;
    std::wstring caption;
    UINT style = 0;
    std::vector<std::wstring> buttons;  // labels as shown
};

// Every message box is shown and then answered with the returned code (IDCANCEL: closed).
// An empty function gives the boxes back to the user.
void AnswerMessageBoxes(std::function<int(const MessageBoxSeen&)> answer);
// Every pop-up menu is shown and then closed with the returned id (0: nothing chosen).
void AnswerMenus(
    std::function<UINT(const std::wstring& menuFile, const std::vector<UINT>& ids)> choose);

// Clicks the view with id in the window, as the mouse would. False when it is not shown.
bool ClickView(HWND window, UINT id, bool doubleClick = false);
// Types text into the edit with id, replacing what it held, as the keyboard would.
bool TypeIntoEdit(HWND window, UINT id, const std::wstring& text);
// The newest open dialog made from the layout file; null when none is open (UI thread).
HWND FindDialog(const std::wstring& layoutFile);
// Closes the window as its close button does. False when it is not open.
bool CloseWindow(HWND window);
// Saves the window as it is drawn now into a PNG file.
bool GrabWindow(HWND window, const std::wstring& pngPath);
// Runs task on the UI thread after delayMs (while a modal loop runs, for instance).
void RunOnUiThread(std::function<void()> task, int delayMs = 0);

// Calls done on the UI thread once the window has been painted for the first time. Call it
// before the window shows (in OnInitDialog).
void NotifyOnFirstPaint(HWND window, std::function<void()> done);

// Handles the UI thread's pending events for a moment (UI thread, outside any modal loop).
void PumpEvents();

// Web views get a recording page instead of the browser engine: every load finishes at once.
void UseFakeWebBackend();
// "load <url>" and "run <script>" lines, in order.
std::vector<std::wstring> WebLog();

}  // namespace SkinUI::Testing
