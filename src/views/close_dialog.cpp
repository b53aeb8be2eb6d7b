/*
 * Runs the close-choice dialog. The message map routes the confirm and cancel buttons to their
 * handlers, and OnInitDialog restores the last checked option from the settings. Every way out
 * goes through RememberChoice, so CloseChooseID always tracks the option checked at the end.
 * OnCloseExit is written only by a confirm with the remember box checked.
 */
#include "views/close_dialog.h"

#include "app/settings_store.h"
#include "skin/skin_controls.h"

CCloseDialog::CCloseDialog() : CSkinDialog(L"CloseDialog.xml") {}

const CSkinMsgMap* CCloseDialog::GetMessageMap() const {
    // Built once, on the first call, and shared by every instance of the dialog.
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kConfirmButton, &CCloseDialog::OnConfirm);
        m.AddCommandHandle(kCancelButton, &CCloseDialog::OnCancel);
        return m;
    }();
    return &map;
}

bool CCloseDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // Only the exit option is restored; any other stored id leaves the layout's own default
    // checked.
    if (SettingsStore::ReadInt(L"CloseChooseID", 0) == static_cast<int32_t>(kExitOption)) {
        if (auto* exitOption = GetChild<CSkinRadioButton>(kExitOption)) {
            exitOption->SetCheck(true);
        }
    }
    return true;
}

// The skin ends a dialog with a result without passing through HandleEndDialog; the choice is
// remembered on every way out so that the dialog always opens on the last one.
void CCloseDialog::RememberChoice() {
    const CSkinView* group = GetChildById(kOptionGroup);
    // With no option checked, nothing is written and the stored id stays as it was.
    if (const CSkinRadioButton* checked = CSkinRadioButton::GetChecked(group)) {
        SettingsStore::WriteInt(L"CloseChooseID", static_cast<int32_t>(checked->GetId()));
    }
}

LRESULT CCloseDialog::OnConfirm(WPARAM, LPARAM) {
    const auto* exitOption = GetChild<CSkinRadioButton>(kExitOption);
    // A layout without the exit option always counts as minimise.
    const bool exit = exitOption != nullptr && exitOption->GetCheck();
    if (const auto* remember = GetChild<CSkinCheckBox>(kRememberBox);
        remember && remember->GetCheck()) {
        SettingsStore::WriteBool(L"OnCloseExit", exit);
    }
    RememberChoice();
    EndDialog(exit ? kResultExit : kResultMinimise);
    return 0;
}

LRESULT CCloseDialog::OnCancel(WPARAM, LPARAM) {
    RememberChoice();
    EndDialog(kResultCancelled);
    return 0;
}

void CCloseDialog::HandleEndDialog() {
    RememberChoice();
    CSkinDialog::HandleEndDialog();
}
