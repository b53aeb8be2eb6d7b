#include "main/main_dialog.h"

#include "engine/system_proxy_guard.h"
#include "skin/skin_resources.h"
#include "skin/skin_tray.h"

namespace {

constexpr UINT kTrayIconId = 10000;
constexpr UINT kStatusLabel = 120603;
constexpr UINT kCommandExit = 1000;
constexpr UINT kCommandShow = 1001;

CMainDialog* theMainDialog = nullptr;

}  // namespace

CMainDialog* MainDialog() {
    return theMainDialog;
}

CMainDialog::CMainDialog() : CSkinDialog(L"MainDialog.xml") {
    theMainDialog = this;
}

CMainDialog::~CMainDialog() {
    if (theMainDialog == this) {
        theMainDialog = nullptr;
    }
}

const CSkinMsgMap* CMainDialog::GetMessageMap() const {
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddHandle(MSG_SKIN_TRAY_NOTIFY, &CMainDialog::OnTrayNotify);
        m.AddHandle(WM_NCDESTROY, &CMainDialog::OnDestroy);
        m.AddCommandHandle(kCommandExit, &CMainDialog::OnExit);
        m.AddCommandHandle(kCommandShow, &CMainDialog::OnShowWindow);
        return m;
    }();
    return &map;
}

bool CMainDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // A client that crashed or was killed while connected may have left the system proxy
    // pointing at its own local proxy; put that right before anything else happens.
    RestoreSystemProxyAfterCrash();
    SkinUI::TrayAdd(GetHWND(), kTrayIconId, MSG_SKIN_TRAY_NOTIFY, SkinUI::LoadIconW(128, 16, 16),
                    SkinUI::GetString(L"IDS_APP_NAME"));
    if (CSkinView* status = GetChildById(kStatusLabel)) {
        status->SetText(SkinUI::GetString(L"IDS_LOAD_CONFIG"));
    }
    SetWindowText(SkinUI::GetString(L"IDS_APP_NAME"));
    return true;
}

LRESULT CMainDialog::OnTrayNotify(WPARAM, LPARAM mouseMessage) {
    if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_LBUTTONDBLCLK) {
        OnShowWindow(0, 0);
    }
    return 1;
}

LRESULT CMainDialog::OnShowWindow(WPARAM, LPARAM) {
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    return 0;
}

LRESULT CMainDialog::OnExit(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

LRESULT CMainDialog::OnDestroy(WPARAM, LPARAM) {
    SkinUI::TrayDelete(GetHWND(), kTrayIconId);
    return 0;
}
