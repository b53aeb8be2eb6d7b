#include "skin/skin_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <iostream>

#include "skin/qt/dispatcher.h"
#include "skin/qt/view_access.h"
#include "skin/qt/view_widget.h"
#include "skin/qt/window_native.h"
#include "skin/skin_factory.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"

namespace {

// The top-level window: the close button asks the dialog instead of closing.
class DialogWindow : public QWidget {
public:
    DialogWindow(CSkinDialog* dialog, QWidget* owner)
        : QWidget(owner, Qt::Window), dialog_(dialog), handle_(dialog->GetHWND()) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (skin::FindWindow(handle_) == dialog_) {
            dialog_->HandleEndDialog();
        }
    }

private:
    CSkinDialog* dialog_;
    HWND handle_;
};

}  // namespace

struct CSkinDialog::Loop {
    QEventLoop loop;
};

CSkinDialog::CSkinDialog(std::wstring layoutFile) : layoutFile_(std::move(layoutFile)) {}

CSkinDialog::~CSkinDialog() = default;

CSkinView* CSkinDialog::GetChildById(UINT id) const {
    CSkinView* found = root_ ? root_->GetChildById(id) : nullptr;
    if (found == nullptr) {
        ReportMissing(id);
    }
    return found;
}

void CSkinDialog::ReportMissing(UINT id) const {
    std::cerr << "skin: " << SkinUI::UnicodeToUTF8(layoutFile_) << " has no view " << id << '\n';
}

INT_PTR CSkinDialog::DoModal(HWND owner) {
    if (!skin::OnUiThread()) {
        INT_PTR code = -1;
        skin::RunOnUi([&] { code = DoModal(owner); });
        return code;
    }
    root_ = SkinUI::LoadLayout(layoutFile_);
    skin::ViewAccess::SetOwner(*root_, this);
    CSkinWndHost* ownerWindow = skin::FindWindow(owner);
    QWidget* ownerWidget = ownerWindow ? ownerWindow->GetNativeWidget() : nullptr;

    Native().handle = skin::RegisterWindow(this);
    auto* window = new DialogWindow(this, ownerWidget);
    Native().widget = window;
    const SkinUI::Rect rect = root_->GetRect();
    // A broken layout must not ask for a window larger than any screen (and its backing store).
    constexpr int kMaxSide = 4096;
    window->setFixedSize(std::clamp(rect.Width(), 1, kMaxSide),
                         std::clamp(rect.Height(), 1, kMaxSide));
    std::wstring title = root_->GetAttribute(L"title");
    if (title.rfind(L"IDS_", 0) == 0) {
        title = SkinUI::GetString(title);
    }
    window->setWindowTitle(QString::fromStdWString(title));
    if (ownerWidget != nullptr) {
        window->setWindowModality(Qt::WindowModal);
    }
    ended_ = false;
    endCode_ = IDCANCEL;
    loop_ = std::make_unique<Loop>();
    SyncWidgets();
    if (OnInitDialog() && !ended_) {
        window->show();
        if (!ended_) {
            loop_->loop.exec();
        }
    }
    FinishWindow();
    return endCode_;
}

void CSkinDialog::FinishWindow() {
    // The handler of WM_NCDESTROY may wait for workers that send to this window.
    skin::RefuseOtherThreadSends(Native().handle);
    HandleMessage(WM_NCDESTROY, 0, 0);
    skin::UnregisterWindow(Native().handle);
    Native().handle = nullptr;
    Native().timers.clear();
    {
        // Workers reach view widgets under the view lock (a view freed there schedules its
        // widget's deletion; a web view hands work to its widget), so they go under it too.
        std::lock_guard lock(skin::ViewLock());
        delete Native().widget.data();  // with it every view widget and timer of the window
    }
    loop_.reset();
}

void CSkinDialog::EndDialog(INT_PTR code) {
    skin::ApplyOnUi([this, handle = GetHWND(), code] {
        if (skin::FindWindow(handle) != this || ended_) {
            return;
        }
        endCode_ = code;
        ended_ = true;
        if (Native().widget) {
            Native().widget->hide();
        }
        if (loop_) {
            loop_->loop.quit();
        }
    });
}

void CSkinDialog::SetMenu(const std::wstring& menuFile) {
    std::lock_guard lock(skin::ViewLock());
    menuFile_ = menuFile;
}

std::wstring CSkinDialog::GetMenu() const {
    std::lock_guard lock(skin::ViewLock());
    return menuFile_;
}

void CSkinDialog::Invalidate() {
    HWND handle = GetHWND();
    if (handle == nullptr || syncPending_.exchange(true)) {
        return;
    }
    skin::PostToUi([this, handle] {
        if (skin::FindWindow(handle) == this) {
            SyncWidgets();
        }
    });
}

void CSkinDialog::SyncWidgets() {
    syncPending_ = false;
    if (root_ && Native().widget) {
        std::lock_guard lock(skin::ViewLock());
        skin::SyncView(*root_, Native().widget);
    }
}
