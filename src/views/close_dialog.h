#pragma once
// CCloseDialog ("CloseDialog.xml"): asks whether closing the main window means exit or
// minimise to the tray, and can remember the answer.
//
// DoModal returns 6 (exit), 7 (minimise to the tray) or 2 (cancelled). With the remember box
// checked, confirming stores the answer as the setting OnCloseExit; every way of ending the
// dialog stores the checked option's id as CloseChooseID, which preselects it next time.

#include "skin/skin_dialog.h"

class CCloseDialog : public CSkinDialog {
public:
    static constexpr INT_PTR kResultExit = 6;
    static constexpr INT_PTR kResultMinimise = 7;
    static constexpr INT_PTR kResultCancelled = 2;

    static constexpr UINT kOptionGroup = 100003;
    static constexpr UINT kExitOption = 100005;
    static constexpr UINT kRememberBox = 100007;
    static constexpr UINT kConfirmButton = 100008;
    static constexpr UINT kCancelButton = 100009;

    CCloseDialog();

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;
    void HandleEndDialog() override;

private:
    LRESULT OnConfirm(WPARAM, LPARAM);
    LRESULT OnCancel(WPARAM, LPARAM);
    void RememberChoice();
};
