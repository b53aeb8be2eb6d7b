#pragma once
// What every account dialog does with its views: the status line, the busy state, the ending
// after a success, and the box for a layout that lacks a view the dialog needs.

#include <initializer_list>
#include <string>

#include "skin/skin_dialog.h"

// Sets the status line's text, makes it visible and redraws it.
void ShowStatus(CSkinDialog& dialog, UINT statusId, const std::wstring& text);
void ShowStatusKey(CSkinDialog& dialog, UINT statusId, const wchar_t* key);

// Gives each view the state (0 normal, 3 takes no input) and redraws the dialog.
void SetViewsState(CSkinDialog& dialog, std::initializer_list<UINT> ids, int state);

// The error box for a layout without a view the dialog needs.
void ShowMissingViewsBox(HWND owner);

// How a dialog ends once the service has done what it asked: hidden first, so the box stands
// alone, then a box with `text` alone (no caption, an OK button), then IDOK.
void EndWithSuccessBox(CSkinDialog& dialog, const std::wstring& text);
