#include "skin/skin_window.h"

#include <QWidget>
#include <map>
#include <mutex>

#include "skin/qt/dispatcher.h"
#include "skin/qt/window_native.h"

namespace skin {
namespace {
std::mutex registryMutex;
std::map<std::uintptr_t, CSkinWndHost*>& Registry() {
    static std::map<std::uintptr_t, CSkinWndHost*> registry;
    return registry;
}
std::uintptr_t nextHandle = 0x10000;
}  // namespace

HWND RegisterWindow(CSkinWndHost* window) {
    std::lock_guard guard(registryMutex);
    nextHandle += 4;
    Registry()[nextHandle] = window;
    return reinterpret_cast<HWND>(nextHandle);
}

void UnregisterWindow(HWND handle) {
    std::lock_guard guard(registryMutex);
    Registry().erase(reinterpret_cast<std::uintptr_t>(handle));
}

CSkinWndHost* FindWindow(HWND handle) {
    std::lock_guard guard(registryMutex);
    auto found = Registry().find(reinterpret_cast<std::uintptr_t>(handle));
    return found == Registry().end() ? nullptr : found->second;
}

}  // namespace skin

CSkinWndHost::CSkinWndHost() : native_(std::make_unique<skin::WindowNative>()) {}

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
    skin::ApplyOnUi([this, handle = native_->handle, command] {
        if (skin::FindWindow(handle) != this || native_->widget.isNull()) {
            return;
        }
        native_->widget->setVisible(command != SW_HIDE);
    });
}

bool CSkinWndHost::IsWindowVisible() const {
    bool visible = false;
    skin::RunOnUi([&] { visible = !native_->widget.isNull() && native_->widget->isVisible(); });
    return visible;
}

void CSkinWndHost::SetForegroundWindow() {
    skin::ApplyOnUi([this, handle = native_->handle] {
        if (skin::FindWindow(handle) != this || native_->widget.isNull()) {
            return;
        }
        native_->widget->setWindowState(native_->widget->windowState() & ~Qt::WindowMinimized);
        native_->widget->raise();
        native_->widget->activateWindow();
    });
}

void CSkinWndHost::SetWindowText(const std::wstring& title) {
    skin::ApplyOnUi([this, handle = native_->handle, title] {
        if (skin::FindWindow(handle) == this && !native_->widget.isNull()) {
            native_->widget->setWindowTitle(QString::fromStdWString(title));
        }
    });
}

bool CSkinWndHost::SetTimer(UINT id, UINT intervalMs) {
    if (native_->handle == nullptr) {
        return false;
    }
    skin::ApplyOnUi([this, handle = native_->handle, id, intervalMs] {
        if (skin::FindWindow(handle) != this || native_->widget.isNull()) {
            return;
        }
        QTimer*& timer = native_->timers[id];
        if (timer == nullptr) {
            timer = new QTimer(native_->widget);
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
    skin::ApplyOnUi([this, handle = native_->handle, id] {
        if (skin::FindWindow(handle) != this) {
            return;
        }
        if (auto found = native_->timers.find(id); found != native_->timers.end()) {
            found->second->stop();
        }
    });
}

LRESULT CSkinWndHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchMessage(message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    skin::RunOnUi([&] {
        if (CSkinWndHost* target = skin::FindWindow(window)) {
            result = target->HandleMessage(message, wParam, lParam);
        }
    });
    return result;
}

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
