/*
 * Shared view helpers for the account dialogs; each one looks views up by id and skips any that
 * the layout lacks.
 */
#include "account/dialog_views.h"

#include "skin/skin_menu.h"
#include "skin/skin_resources.h"

void ShowStatus(CSkinDialog& dialog, UINT statusId, const std::wstring& text) {
    if (CSkinView* status = dialog.GetChildById(statusId)) {
        status->SetText(text);
        status->SetVisible(true);
        status->Invalidate();
    }
}

void ShowStatusKey(CSkinDialog& dialog, UINT statusId, const wchar_t* key) {
    ShowStatus(dialog, statusId, SkinUI::GetString(key));
}

void SetViewsState(CSkinDialog& dialog, std::initializer_list<UINT> ids, int state) {
    for (UINT id : ids) {
        if (CSkinView* view = dialog.GetChildById(id)) {
            view->SetViewState(state);
        }
    }
    // One redraw of the whole dialog after all the states are set, rather than one per view.
    dialog.Invalidate();
}

void ShowMissingViewsBox(HWND owner) {
    SkinUI::MsgBox(SkinUI::GetString(L"IDS_ERROR_RES_NOTFOUND"), owner,
                   SkinUI::GetString(L"IDS_APP_ENTITY"), MB_ICONERROR);
}

void EndWithSuccessBox(CSkinDialog& dialog, const std::wstring& text) {
    dialog.ShowWindow(SW_HIDE);
    SkinUI::MsgBox(text, dialog.GetHWND(), L"", MB_OK);
    // EndDialog runs only after the modal box has returned.
    dialog.EndDialog(IDOK);
}
