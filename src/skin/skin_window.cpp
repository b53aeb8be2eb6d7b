/*
 * Gives each host window a handle in a process-wide registry and routes messages by looking
 * handles up there. Handles only count upward, so an unregistered handle is never issued again. A
 * worker's blocking send is recorded against its target window, so unregistering the window, or
 * refusing other-thread sends, releases the waiting worker. Window calls from any thread are
 * applied on the UI thread. Each one rechecks there that the handle still names this host before
 * it touches the widget.
 */
#include "skin/skin_window.h"

#include <QWidget>
#include <map>
#include <mutex>
#include <vector>

#include "platform/event.h"

#include "skin/qt/dispatcher.h"
#include "skin/qt/window_native.h"

namespace skin {
namespace {

// A send from a worker, waiting for the UI thread.
struct PendingSend {
    platform::Event done{true};
    // Written on the UI thread and read by the waiting worker once done is set.
    std::atomic<LRESULT> result{0};
    std::atomic<bool> handled{false};
};

struct Registration {
    CSkinWndHost* window = nullptr;
    // Set once the window is going away, so later sends from workers are turned down at once.
    bool refusesOtherThreads = false;
    // Sends still waiting on this window. Each is removed when it finishes or released when the
    // window goes.
    std::vector<std::shared_ptr<PendingSend>> senders;
};

std::mutex registryMutex;
// Never destroyed: workers may still look windows up while the process exits.
std::map<std::uintptr_t, Registration>& Registry() {
    static auto* registry = new std::map<std::uintptr_t, Registration>;
    return *registry;
}
// Bumped by 4 before each use, so the first handle is 0x10004 and the next 0x10008.
std::uintptr_t nextHandle = 0x10000;

std::uintptr_t KeyOf(HWND handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Wakes every waiting worker; their queued tasks then see done set and skip the handler.
void ReleaseSenders(Registration& registration) {
    for (const auto& sender : registration.senders) {
        sender->done.Set();
    }
    registration.senders.clear();
}

// Registers a worker's send; null when the window is gone or going.
std::shared_ptr<PendingSend> StartSend(HWND handle) {
    std::lock_guard guard(registryMutex);
    auto found = Registry().find(KeyOf(handle));
    if (found == Registry().end() || found->second.refusesOtherThreads) {
        return nullptr;
    }
    auto pending = std::make_shared<PendingSend>();
    found->second.senders.push_back(pending);
    return pending;
}

// Removes the record and wakes the worker. It runs when the last copy of the finisher goes,
// whether the UI task ran or was dropped.
void FinishSend(HWND handle, const std::shared_ptr<PendingSend>& pending) {
    std::lock_guard guard(registryMutex);
    if (auto found = Registry().find(KeyOf(handle)); found != Registry().end()) {
        std::erase(found->second.senders, pending);
    }
    pending->done.Set();
}

}  // namespace

// Holds the mutex so two threads never receive the same handle.
HWND RegisterWindow(CSkinWndHost* window) {
    std::lock_guard guard(registryMutex);
    nextHandle += 4;
    Registry()[nextHandle].window = window;
    return reinterpret_cast<HWND>(nextHandle);
}

void UnregisterWindow(HWND handle) {
    std::lock_guard guard(registryMutex);
    if (auto found = Registry().find(KeyOf(handle)); found != Registry().end()) {
        ReleaseSenders(found->second);
        Registry().erase(found);
    }
}

void RefuseOtherThreadSends(HWND handle) {
    std::lock_guard guard(registryMutex);
    if (auto found = Registry().find(KeyOf(handle)); found != Registry().end()) {
        found->second.refusesOtherThreads = true;
        ReleaseSenders(found->second);
    }
}

// Null for a handle never issued or already unregistered.
CSkinWndHost* FindWindow(HWND handle) {
    std::lock_guard guard(registryMutex);
    auto found = Registry().find(KeyOf(handle));
    return found == Registry().end() ? nullptr : found->second.window;
}

HWND FindNewestWindow(const std::function<bool(CSkinWndHost*)>& match) {
    std::lock_guard guard(registryMutex);
    // Handles only grow, so the last match in key order is the newest window.
    for (auto it = Registry().rbegin(); it != Registry().rend(); ++it) {
        if (match(it->second.window)) {
            return reinterpret_cast<HWND>(it->first);
        }
    }
    return nullptr;
}

}  // namespace skin

CSkinWndHost::CSkinWndHost() : native_(std::make_unique<skin::WindowNative>()) {}

// A host whose handle was never set has nothing to unregister. Unregistering also releases any
// worker blocked on a send to it.
CSkinWndHost::~CSkinWndHost() {
    if (native_->handle != nullptr) {
        skin::UnregisterWindow(native_->handle);
    }
}

HWND CSkinWndHost::GetHWND() const {
    return native_->handle;
}

QWidget* CSkinWndHost::GetNativeWidget() const {
    return native_->widget.data();
}

void CSkinWndHost::ShowWindow(int command) {
    // The handle is captured now and compared on the UI thread. A task that outlives its window,
    // or whose handle maps to another host, does nothing.
    skin::ApplyOnUi([this, handle = native_->handle.load(), command] {
        if (skin::FindWindow(handle) != this || native_->widget.isNull()) {
            return;
        }
        native_->widget->setVisible(command != SW_HIDE);
    });
}

// Runs on the UI thread and waits for it, so the widget is read only there.
bool CSkinWndHost::IsWindowVisible() const {
    bool visible = false;
    skin::RunOnUi([&] { visible = !native_->widget.isNull() && native_->widget->isVisible(); });
    return visible;
}

void CSkinWndHost::SetForegroundWindow() {
    skin::ApplyOnUi([this, handle = native_->handle.load()] {
        if (skin::FindWindow(handle) != this || native_->widget.isNull()) {
            return;
        }
        // Clears only the minimized bit, so a maximized or full-screen state survives the restore.
        native_->widget->setWindowState(native_->widget->windowState() & ~Qt::WindowMinimized);
        native_->widget->raise();
        native_->widget->activateWindow();
    });
}

void CSkinWndHost::SetWindowText(const std::wstring& title) {
    skin::ApplyOnUi([this, handle = native_->handle.load(), title] {
        if (skin::FindWindow(handle) == this && !native_->widget.isNull()) {
            native_->widget->setWindowTitle(QString::fromStdWString(title));
        }
    });
}

// Returns false only when the window has no handle yet. A failure found later on the UI thread is
// not reported.
bool CSkinWndHost::SetTimer(UINT id, UINT intervalMs) {
    if (native_->handle == nullptr) {
        return false;
    }
    skin::ApplyOnUi([this, handle = native_->handle.load(), id, intervalMs] {
        if (skin::FindWindow(handle) != this || native_->widget.isNull()) {
            return;
        }
        // One QTimer per id, parented to the widget. Calling again with the same id restarts that
        // timer with the new interval rather than adding a second one.
        QTimer*& timer = native_->timers[id];
        if (timer == nullptr) {
            timer = new QTimer(native_->widget);
            // Each tick looks the window up by handle, so it stops reaching a host once that host
            // is unregistered.
            QObject::connect(timer, &QTimer::timeout, [handle, id] {
                if (CSkinWndHost* window = skin::FindWindow(handle)) {
                    window->HandleMessage(WM_TIMER, id, 0);
                }
            });
        }
        timer->start(static_cast<int>(intervalMs));
    });
    return true;
}

void CSkinWndHost::KillTimer(UINT id) {
    skin::ApplyOnUi([this, handle = native_->handle.load(), id] {
        if (skin::FindWindow(handle) != this) {
            return;
        }
        // The timer is stopped but kept, so a later SetTimer with this id reuses it.
        if (auto found = native_->timers.find(id); found != native_->timers.end()) {
            found->second->stop();
        }
    });
}

LRESULT CSkinWndHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchMessage(message, wParam, lParam);
}

namespace {

// A message from a worker that waits for the UI thread's handler. The waiter is released when
// the handler has run, when the task is dropped, or when the window goes away first; the task
// shares its state, never the waiter's stack.
PostWaitResult DeliverAndWait(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<skin::PendingSend> pending = skin::StartSend(window);
    if (pending == nullptr) {
        return {};
    }
    // A null pointer whose deleter calls FinishSend. The posted task holds a copy too, so the send
    // finishes when the task runs and is destroyed, or when the queue drops it unrun.
    std::shared_ptr<void> finisher(nullptr,
                                   [window, pending](void*) { skin::FinishSend(window, pending); });
    skin::PostToUi([finisher, window, pending, message, wParam, lParam] {
        if (pending->done.IsSet()) {
            return;  // released already: the window is going away
        }
        if (CSkinWndHost* target = skin::FindWindow(window)) {
            pending->result = target->HandleMessage(message, wParam, lParam);
            pending->handled = true;
        }
    });
    // Drops the local copy so that only the task's copy decides when FinishSend runs.
    finisher.reset();
    pending->done.Wait();
    // handled stays false when the window was gone by the time the task ran, which lets callers
    // tell that case from a handler that returned 0.
    return {pending->handled.load(), pending->result.load()};
}

// On the UI thread the handler is called directly; waiting on a queued task there would block the
// very thread that must run it.
PostWaitResult HandleHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinWndHost* target = skin::FindWindow(window);
    if (target == nullptr) {
        return {};
    }
    return {true, target->HandleMessage(message, wParam, lParam)};
}

}  // namespace

// Returns 0 when the window is gone or refuses sends, the same as a handler that returned 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (skin::OnUiThread()) {
        return HandleHere(window, message, wParam, lParam).result;
    }
    return DeliverAndWait(window, message, wParam, lParam).result;
}

PostWaitResult PostMessageAndWait(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (skin::OnUiThread()) {
        return HandleHere(window, message, wParam, lParam);
    }
    return DeliverAndWait(window, message, wParam, lParam);
}

// The window is checked now and again when the task runs. True means only that the message was
// queued.
bool PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window)) {
        return false;
    }
    skin::PostToUi([=] {
        if (CSkinWndHost* target = skin::FindWindow(window)) {
            target->HandleMessage(message, wParam, lParam);
        }
    });
    return true;
}

bool IsWindow(HWND window) {
    return skin::FindWindow(window) != nullptr;
}

namespace SkinUI {
// Numbers start at 0xC000 in order of first request: the first name gets 0xC000 and the second
// 0xC001. Asking again for a known name returns the same number.
UINT RegisterWindowMessage(const std::wstring& name) {
    static std::mutex mutex;
    static std::map<std::wstring, UINT> numbers;
    std::lock_guard guard(mutex);
    auto [entry, added] = numbers.emplace(name, 0);
    if (added) {
        entry->second = 0xC000 + static_cast<UINT>(numbers.size()) - 1;
    }
    return entry->second;
}
}  // namespace SkinUI
