/*
 * Maps the tray calls onto Qt system-tray icons, keyed by window handle and icon id. Adding,
 * showing a balloon and deleting hand their work to the UI thread through ApplyOnUi, and
 * TrayAvailable reads its answer there through RunOnUi. A mouse action on an icon becomes a
 * message posted to the owning window.
 */
#include "skin/skin_tray.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <map>
#include <memory>

#include "skin/qt/dispatcher.h"
#include "skin/qt/images.h"
#include "skin/qt/tray.h"
#include "skin/skin_window.h"

namespace SkinUI {
namespace {

using Key = std::pair<HWND, UINT>;

// A function-local static, built on first use. A second TrayAdd with the same window and id
// replaces the earlier icon, which destroys it.
std::map<Key, std::unique_ptr<QSystemTrayIcon>>& Icons() {  // UI thread only
    static std::map<Key, std::unique_ptr<QSystemTrayIcon>> icons;
    return icons;
}

}  // namespace

bool TrayAvailable() {
    bool available = false;
    skin::RunOnUi([&] { available = QSystemTrayIcon::isSystemTrayAvailable(); });
    return available;
}

void TrayAdd(HWND window, UINT id, UINT callbackMessage, const Icon& icon,
             const std::wstring& tip) {
    skin::ApplyOnUi([=] {
        auto tray = std::make_unique<QSystemTrayIcon>();
        tray->setIcon(QIcon(QPixmap::fromImage(skin::SkinImage(icon.image))));
        // The tooltip keeps at most its first 127 wide characters; a shorter tip is kept whole.
        tray->setToolTip(QString::fromStdWString(tip.substr(0, 127)));
        QObject::connect(tray.get(), &QSystemTrayIcon::activated,
                         [window, id, callbackMessage](QSystemTrayIcon::ActivationReason why) {
                             // Any reason other than double-click or context menu, such as a plain
                             // trigger or a middle click, is reported as a left button release.
                             LPARAM mouse = WM_LBUTTONUP;
                             if (why == QSystemTrayIcon::DoubleClick) {
                                 mouse = WM_LBUTTONDBLCLK;
                             } else if (why == QSystemTrayIcon::Context) {
                                 mouse = WM_RBUTTONUP;
                             }
                             PostMessageW(window, callbackMessage, id, mouse);
                         });
        // The icon is stored even where no tray exists, so later TrayBalloon and TrayDelete calls
        // still find it; it just stays hidden.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            tray->show();
        }
        Icons()[Key{window, id}] = std::move(tray);
    });
}

void TrayBalloon(HWND window, UINT id, const std::wstring& title, const std::wstring& text) {
    skin::ApplyOnUi([=] {
        auto found = Icons().find(Key{window, id});
        // A balloon for an unknown or hidden icon is dropped without notice.
        if (found != Icons().end() && found->second->isVisible()) {
            found->second->showMessage(QString::fromStdWString(title),
                                       QString::fromStdWString(text));
        }
    });
}

void TrayDelete(HWND window, UINT id) {
    skin::ApplyOnUi([=] { Icons().erase(Key{window, id}); });
}

}  // namespace SkinUI

namespace skin {
// Clears every icon directly rather than through ApplyOnUi.
void ForgetTrayIcons() {
    SkinUI::Icons().clear();
}
}  // namespace skin
