#include "modules/version_upgrade.h"

#include "app/paths.h"
#include "app/settings_store.h"
#include "app/strings.h"
#include "modules/download_dialog.h"
#include "platform/clock.h"
#include "platform/program_names.h"
#include "platform/user_folders.h"
#include "skin/skin_dialog.h"
#include "skin/skin_menu.h"
#include "skin/skin_resources.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kDaysBetweenChecks = 2;
constexpr UINT kStatusView = 120603;

// The installer on the user's desktop, replacing an earlier one of that name. A desktop
// folder that does not exist yet is made, as a download there is what the user agreed to.
std::wstring InstallerPath() {
    const std::string desktop = platform::DesktopFolder();
    if (desktop.empty() || !platform::CreatePrivateFolder(desktop)) {
        return {};
    }
    return Utf8ToWide(desktop) + L"/" + kProductName + platform::program_names::kInstallerExtension;
}

void Signal(platform::Event* done) {
    if (done != nullptr) {
        done->Set();
    }
}

}  // namespace

bool IsVersionCheckDue(int64_t now, int64_t promptVersionTime) {
    return (now - promptVersionTime) / kSecondsPerDay >= kDaysBetweenChecks;
}

bool VersionCheckDue() {
    return IsVersionCheckDue(platform::NowSeconds(), SettingsStore::ReadTime(L"PromptVersionTime"));
}

bool HandleVersionCheck(CSkinDialog& mainDialog, platform::Event* done,
                        const UpgradeAnswer* answer) {
    // The full and the compact layout each have the status view.
    if (CSkinView* root = mainDialog.GetRootView()) {
        for (CSkinView* status : root->GetChildrenById(kStatusView)) {
            status->SetText(SkinUI::GetString(L"IDS_CKECK_VERSION"));
            status->Invalidate();
        }
    }
    if (answer == nullptr || answer->result != 0 || answer->url.empty()) {
        Signal(done);
        return false;
    }
    const HWND owner = mainDialog.GetHWND();
    const int choice = SkinUI::MsgBox(
        SkinUI::GetString(answer->force ? L"IDS_FORCE_UPGRADE" : L"IDS_ASK_UPGRADE"), owner,
        SkinUI::GetString(L"IDS_WARM_PROMPT"), answer->force ? MB_OK : MB_YESNO);
    if (!answer->force && choice != IDOK && choice != IDYES) {
        Signal(done);
        return false;
    }
    DownloadJob job;
    job.name = SkinUI::GetString(L"IDS_VERSION_UPGRADE");
    job.urls = {answer->url};
    job.type = kJobRunFile;
    // Without a desktop to save to, the empty target puts the installer in the temp folder.
    job.target = InstallerPath();
    if (RunDownloadJob(std::move(job), owner) == kJobSucceeded) {
        mainDialog.EndDialog(IDOK);
        return true;
    }
    SkinUI::MsgBox(SkinUI::GetString(L"IDS_DOWN_VERSION_FAILED"), owner, L"", MB_OK);
    Signal(done);
    return false;
}
