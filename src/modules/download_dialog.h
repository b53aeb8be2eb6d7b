#pragma once
// CDownloadFile: the download dialog on "DownloadDialog.xml". It shows one job's progress
// while its worker downloads, then runs or unpacks the file, and ends itself with the job's
// result.

#include <memory>

#include "modules/download_job.h"
#include "skin/skin_dialog.h"

class CDownloadFile : public CSkinDialog {
public:
    // The job's download file must be chosen already (RunDownloadJob does that).
    explicit CDownloadFile(DownloadJob job);
    ~CDownloadFile() override;

    const CSkinMsgMap* GetMessageMap() const override;
    bool OnInitDialog() override;
    // The window's own close is consumed; only the close button may end the dialog.
    void HandleEndDialog() override {}

    // True until the transfers have ended.
    bool IsBusy() const;

private:
    struct Shared;
    static int OnProgress(void* user, double total, double received, double, double);
    LRESULT OnCloseButton(WPARAM, LPARAM);
    void ShowProgress(int percent);

    // The worker holds this, never the dialog: the user may close the dialog while the
    // worker still unpacks.
    std::shared_ptr<Shared> shared_;
};

// Runs a download job: 3 (not started) when the job cannot start; otherwise chooses the
// download file, runs the dialog modally over `owner` and gives its result, 1 on success and
// 7 on failure (2 when the user closed the dialog while the file was being unpacked or run).
int RunDownloadJob(DownloadJob job, HWND owner);
