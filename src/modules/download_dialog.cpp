/*
 * A modal dialog that shows one download job's progress. The dialog and its worker thread share a
 * reference-counted Shared block: the job, the busy flag, and a pointer back to the dialog under a
 * mutex. The destructor clears that pointer, after which the worker's progress callback and its
 * final EndDialog leave the dialog alone. OnInitDialog fills the views and starts the worker,
 * which ends the dialog with PerformDownloadJob's result.
 */
#include "modules/download_dialog.h"

#include <mutex>

#include "app/paths.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "skin/skin_controls.h"
#include "skin/skin_menu.h"
#include "skin/skin_msgmap.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"

namespace {

// Ids of views in the dialog's layout file.
constexpr UINT kImageView = 100001;
constexpr UINT kTitleView = 100002;
constexpr UINT kProgressBar = 200001;
constexpr UINT kProgressText = 200002;
constexpr UINT kLinkPanel = 200003;
constexpr UINT kLinkView = 200004;
constexpr UINT kCloseButton = 200005;
constexpr UINT kUnusedView = 900000;

}  // namespace

// Kept alive by both the dialog and the worker, so it outlives whichever ends first.
struct CDownloadFile::Shared {
    explicit Shared(DownloadJob j) : job(std::move(j)) {}

    const DownloadJob job;
    std::atomic<bool> busy{true};
    std::mutex mutex;
    CDownloadFile* dialog = nullptr;  // null once the dialog is gone
};

CDownloadFile::CDownloadFile(DownloadJob job)
    : CSkinDialog(L"DownloadDialog.xml"), shared_(std::make_shared<Shared>(std::move(job))) {
    shared_->dialog = this;
}

// Taking the mutex waits out any progress update or EndDialog the worker is running on this
// dialog, so neither can touch it after destruction.
CDownloadFile::~CDownloadFile() {
    std::lock_guard lock(shared_->mutex);
    shared_->dialog = nullptr;
}

const CSkinMsgMap* CDownloadFile::GetMessageMap() const {
    // Built once on first use and shared by every instance.
    static const CSkinMsgMap map = [] {
        CSkinMsgMap m;
        m.AddCommandHandle(kCloseButton, &CDownloadFile::OnCloseButton);
        return m;
    }();
    return &map;
}

bool CDownloadFile::IsBusy() const {
    return shared_->busy;
}

bool CDownloadFile::OnInitDialog() {
    const DownloadJob& job = shared_->job;
    GetChildById(kUnusedView);
    // The initial text shows 0 percent.
    if (CSkinView* text = GetChildById(kProgressText)) {
        text->SetText(SkinUI::StringFormat(SkinUI::GetString(L"IDS_DOWNLOADING").c_str(),
                                           job.title.c_str(), 0) +
                      L"%");
    }
    if (CSkinView* image = GetChildById(kImageView); image != nullptr && !job.image.empty()) {
        image->SetImage(job.image);
    }
    if (CSkinView* title = GetChildById(kTitleView); title != nullptr && !job.title.empty()) {
        title->SetText(job.title);
    }
    if (CSkinView* panel = GetChildById(kLinkPanel)) {
        panel->SetVisible(job.showLink);
    }
    if (auto* link = GetChild<CSkinHyperlink>(kLinkView)) {
        link->SetVisible(job.showLink);
        // The link points to the job's first address, or nothing when the job has none.
        link->SetUrl(job.urls.empty() ? std::wstring() : job.urls.front());
    }
    // The lambda holds its own shared_ptr, so the raw Shared pointer given to the hook stays valid
    // for the whole transfer.
    platform::Thread worker = platform::Thread::Start([shared = shared_] {
        ProgressHook hook{&CDownloadFile::OnProgress, shared.get()};
        int result = PerformDownloadJob(shared->job, &hook, shared->busy);
        // EndDialog is called while the mutex is held, so the destructor can't run at the same
        // time.
        std::lock_guard lock(shared->mutex);
        if (shared->dialog != nullptr) {
            shared->dialog->EndDialog(result);
        }
    });
    // Without a worker nothing would ever clear busy or end the dialog. Both are done here, so the
    // dialog closes with kJobFailed.
    if (!worker.IsValid()) {
        shared_->busy = false;
        EndDialog(kJobFailed);
    }
    return true;
}

// Returns 0 to continue and 1 to stop the transfer. For example, a total of 2000 with 500 received
// shows 25. A received count above the total is clamped to 100.
int CDownloadFile::OnProgress(void* user, double total, double received, double, double) {
    if (received <= 0) {
        return 0;
    }
    auto* shared = static_cast<Shared*>(user);
    std::lock_guard lock(shared->mutex);
    if (shared->dialog == nullptr) {
        return 1;  // nobody to show it to: stop the transfer
    }
    // A server that does not say the size leaves the display as it is.
    if (total > 0) {
        double percent = received * 100.0 / total;
        shared->dialog->ShowProgress(static_cast<int>(percent > 100.0 ? 100.0 : percent));
    }
    return 0;
}

// Called on the worker thread from OnProgress, while Shared's mutex is held.
void CDownloadFile::ShowProgress(int percent) {
    if (auto* bar = GetChild<CSkinProgress>(kProgressBar)) {
        bar->SetPos(percent);
        bar->Invalidate();
    }
    if (CSkinView* text = GetChildById(kProgressText)) {
        text->SetText(SkinUI::StringFormat(SkinUI::GetString(L"IDS_DOWNLOADING").c_str(),
                                           shared_->job.name.c_str(), percent) +
                      L"%");
        text->Invalidate();
    }
}

// While the job is busy, the close button only shows a wait prompt and the dialog stays open.
LRESULT CDownloadFile::OnCloseButton(WPARAM, LPARAM) {
    if (IsBusy()) {
        SkinUI::MsgBox(SkinUI::GetString(L"IDS_WAIT_PROMPT"), GetHWND(),
                       SkinUI::GetString(L"IDS_WARM_PROMPT"), MB_OK);
        return 0;
    }
    EndDialog(IDCANCEL);
    return 0;
}

// A job that can't start returns kJobNotStarted without showing a dialog. The dialog lives on this
// stack frame, so its destructor clears the shared pointer as soon as DoModal returns, even if the
// worker is still running.
int RunDownloadJob(DownloadJob job, HWND owner) {
    if (!JobCanStart(job)) {
        return kJobNotStarted;
    }
    job.downloadFile =
        CreateDownloadFile(job.type, job.target, TempFolder(), platform::TickCount());
    CDownloadFile dialog(std::move(job));
    return static_cast<int>(dialog.DoModal(owner));
}
