/*
 * Gives tests control over the skin library. It holds the message-box and menu hooks, clicks,
 * types into, closes and grabs views and windows found by handle, and can swap the browser backend
 * for a recording label. Functions that touch widgets do their work in a lambda passed to
 * skin::RunOnUi and return what that lambda stored. The hook setters also assign inside RunOnUi
 * lambdas. The web log is kept under its own mutex.
 */
#include "skin/skin_testing.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <mutex>
#include <utility>

#include "skin/qt/dispatcher.h"
#include "skin/qt/test_hooks.h"
#include "skin/qt/view_access.h"
#include "skin/qt/view_widget.h"
#include "skin/qt/web_backend.h"
#include "skin/qt/window_native.h"
#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"

namespace skin {
// Function-local statics, so the hooks exist before any test sets them; an empty function means no
// hook.
std::function<int(const SkinUI::Testing::MessageBoxSeen&)>& MessageBoxAnswerer() {
    static std::function<int(const SkinUI::Testing::MessageBoxSeen&)> answerer;
    return answerer;
}
std::function<UINT(const std::wstring&, const std::vector<UINT>&)>& MenuChooser() {
    static std::function<UINT(const std::wstring&, const std::vector<UINT>&)> chooser;
    return chooser;
}
}  // namespace skin

namespace SkinUI::Testing {
namespace {

// Written by the fake backend and read by WebLog, which does not go through RunOnUi, hence the
// mutex.
std::mutex webLogMutex;
std::vector<std::wstring> webLog;

void AppendWebLog(const QString& line) {
    std::lock_guard guard(webLogMutex);
    webLog.push_back(line.toStdWString());
}

class FakeWebBackend : public skin::WebBackend {
public:
    FakeWebBackend(QWidget* parent, std::function<void()> loaded)
        : label_(new QLabel(parent)), loaded_(std::move(loaded)) {}
    QWidget* Widget() override { return label_; }
    void Load(const QString& url) override {
        AppendWebLog("load " + url);
        label_->setText(url);
        // loaded_ runs on a later pass of the event loop, after Load has returned, and not at all
        // once the label is gone.
        QTimer::singleShot(0, label_, loaded_);
    }
    void Run(const QString& script) override { AppendWebLog("run " + script); }

private:
    QLabel* label_;
    std::function<void()> loaded_;
};

CSkinView* FindViewIn(HWND window, UINT id) {
    auto* dialog = dynamic_cast<CSkinDialog*>(skin::FindWindow(window));
    // Null unless the handle is a dialog whose root view holds a child with the id.
    return dialog == nullptr || dialog->GetRootView() == nullptr
               ? nullptr
               : dialog->GetRootView()->GetChildById(id);
}

}  // namespace

void AnswerMessageBoxes(std::function<int(const MessageBoxSeen&)> answer) {
    skin::RunOnUi([&] { skin::MessageBoxAnswerer() = std::move(answer); });
}

void AnswerMenus(std::function<UINT(const std::wstring&, const std::vector<UINT>&)> choose) {
    skin::RunOnUi([&] { skin::MenuChooser() = std::move(choose); });
}

bool ClickView(HWND window, UINT id, bool doubleClick) {
    bool clicked = false;
    skin::RunOnUi([&] {
        if (auto* dialog = dynamic_cast<CSkinDialog*>(skin::FindWindow(window))) {
            // SyncWidgets runs before the view's widget is looked up and clicked.
            dialog->SyncWidgets();
        }
        CSkinView* view = FindViewIn(window, id);
        clicked = view != nullptr && skin::ClickViewWidget(*view, doubleClick);
    });
    return clicked;
}

bool TypeIntoEdit(HWND window, UINT id, const std::wstring& text) {
    bool typed = false;
    skin::RunOnUi([&] {
        CSkinView* view = FindViewIn(window, id);
        if (view == nullptr) {
            return;
        }
        QWidget* widget = skin::ViewAccess::Peer(*view).widget.data();
        // Only an enabled edit widget is typed into; any other view gives false.
        if (auto* edit = dynamic_cast<skin::EditWidget*>(widget); edit && edit->isEnabled()) {
            edit->clear();
            edit->insert(QString::fromStdWString(text));  // emits textEdited, as typing does
            typed = true;
        }
    });
    return typed;
}

HWND FindDialog(const std::wstring& layoutFile) {
    return skin::FindNewestWindow([&layoutFile](CSkinWndHost* window) {
        auto* dialog = dynamic_cast<CSkinDialog*>(window);
        return dialog != nullptr && dialog->GetLayoutFile() == layoutFile;
    });
}

bool CloseWindow(HWND window) {
    bool closed = false;
    skin::RunOnUi([&] {
        CSkinWndHost* host = skin::FindWindow(window);
        if (QWidget* widget = host != nullptr ? host->GetNativeWidget() : nullptr) {
            widget->close();  // the close event asks the dialog, as the title bar's button does
            closed = true;
        }
    });
    return closed;
}

bool GrabWindow(HWND window, const std::wstring& pngPath) {
    bool saved = false;
    skin::RunOnUi([&] {
        CSkinWndHost* host = skin::FindWindow(window);
        if (host == nullptr || host->GetNativeWidget() == nullptr) {
            return;
        }
        if (auto* dialog = dynamic_cast<CSkinDialog*>(host)) {
            dialog->SyncWidgets();
        }
        // grab() renders the widget as it stands into a pixmap. The result is false when the PNG
        // cannot be written.
        saved = host->GetNativeWidget()->grab().save(QString::fromStdWString(pngPath), "PNG");
    });
    return saved;
}

void RunOnUiThread(std::function<void()> task, int delayMs) {
    // The timer is started from the UI thread, so it fires in whatever event loop is running
    // there, a modal dialog's included, once delayMs has passed.
    skin::PostToUi([task = std::move(task), delayMs] {
        QTimer::singleShot(delayMs, QCoreApplication::instance(), task);
    });
}

namespace {
class FirstPaintWatcher : public QObject {
public:
    // Parented to the window, so it is deleted with the window; the event filter sees the window's
    // events before the window does.
    FirstPaintWatcher(QWidget* window, std::function<void()> done)
        : QObject(window), done_(std::move(done)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && done_) {
            // Reported after this paint has finished.
            QTimer::singleShot(0, watched, std::exchange(done_, nullptr));
        }
        // Returning false lets every event, paints included, reach the window as usual.
        return false;
    }

private:
    std::function<void()> done_;
};
}  // namespace

void NotifyOnFirstPaint(HWND window, std::function<void()> done) {
    skin::RunOnUi([&] {
        if (CSkinWndHost* host = skin::FindWindow(window); host && host->GetNativeWidget()) {
            // When the handle names no open window, done is dropped and never called.
            new FirstPaintWatcher(host->GetNativeWidget(), std::move(done));
        }
    });
}

void PumpEvents() {
    // Handles pending events for at most 10 ms and then returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void UseFakeWebBackend() {
    // Every web view made after this call gets a FakeWebBackend.
    skin::SetWebBackendFactory([](QWidget* parent, std::function<void()> loaded) {
        return std::make_unique<FakeWebBackend>(parent, std::move(loaded));
    });
}

std::vector<std::wstring> WebLog() {
    std::lock_guard guard(webLogMutex);
    return webLog;
}

}  // namespace SkinUI::Testing
