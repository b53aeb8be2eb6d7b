#pragma once
// CMainDialog: the client's main window on "MainDialog.xml". This first shell shows the
// window with its full and compact layouts, the tray icon and the window's own commands.

#include "skin/skin_dialog.h"

class CMainDialog : public CSkinDialog {
public:
    CMainDialog();
    ~CMainDialog() override;

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;

private:
    LRESULT OnTrayNotify(WPARAM iconId, LPARAM mouseMessage);
    LRESULT OnShowWindow(WPARAM, LPARAM);
    LRESULT OnExit(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);
};

// The one main dialog of the process while it exists.
CMainDialog* MainDialog();
