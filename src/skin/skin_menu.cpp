/*
 * Shows message boxes and pop-up menus as Qt dialogs and returns the user's answer as
 * Windows-style codes and command ids. The public functions pass their work to skin::RunOnUi,
 * which calls file-local helpers that build a QMessageBox or a QMenu. When a test hook is set, the
 * helper asks it for an answer before the dialog opens, and a zero-delay timer clicks or closes
 * the dialog once its modal loop runs, so users and tests share one path.
 */
#include "skin/skin_menu.h"

#include <tinyxml2.h>

#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <iostream>
#include <map>

#include "skin/qt/dispatcher.h"
#include "skin/qt/test_hooks.h"
#include "skin/qt/window_native.h"
#include "skin/skin_resources.h"
#include "skin/skin_text.h"
#include "skin/skin_window.h"

namespace SkinUI {
namespace {

// Only bits 0xF0 of style pick the icon: 0x10 Critical, 0x20 Question, 0x30 Warning, 0x40
// Information. A style of 0x34 gives Warning, and any other value in those bits shows no icon.
QMessageBox::Icon IconOf(UINT style) {
    switch (style & 0xF0) {
        case 0x10:
            return QMessageBox::Critical;
        case 0x20:
            return QMessageBox::Question;
        case 0x30:
            return QMessageBox::Warning;
        case 0x40:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Null when the handle is not a known skin window, so the box or menu then opens without a parent
// widget.
QWidget* WidgetOf(HWND window) {
    CSkinWndHost* host = skin::FindWindow(window);
    return host == nullptr ? nullptr : host->GetNativeWidget();
}

int ShowMessageBox(const std::wstring& text, HWND owner, const std::wstring& caption, UINT style,
                   const std::wstring& button1, const std::wstring& button2,
                   const std::wstring& button3) {
    QMessageBox box(IconOf(style), QString::fromStdWString(caption), QString::fromStdWString(text),
                    QMessageBox::NoButton, WidgetOf(owner));
    // The answer comes from this map of button to code, not from button roles, because every
    // button is added with AcceptRole.
    std::map<QAbstractButton*, int> codes;
    auto add = [&](const std::wstring& custom, const QString& standard, int code) {
        QPushButton* button = box.addButton(
            custom.empty() ? standard : QString::fromStdWString(custom), QMessageBox::AcceptRole);
        codes[button] = code;
        return button;
    };
    std::vector<std::pair<int, QAbstractButton*>> byCode;
    // Only the low four bits choose the buttons: MB_YESNO gives Yes and No, and every other value
    // gives a single OK.
    if ((style & 0xF) == MB_YESNO) {
        byCode.emplace_back(IDYES, add(button1, QMessageBox::tr("Yes"), IDYES));
        byCode.emplace_back(IDNO, add(button2, QMessageBox::tr("No"), IDNO));
    } else {
        byCode.emplace_back(IDOK, add(button1, QMessageBox::tr("OK"), IDOK));
    }
    // The third button is added only with a custom label, so its empty standard text is never
    // shown.
    if (!button3.empty()) {
        byCode.emplace_back(IDCANCEL, add(button3, {}, IDCANCEL));
    }
    box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    // With a test answerer set, the answerer first sees the labels as shown. A zero-delay timer
    // then runs inside box.exec() and clicks the button whose code matches the answer. byCode is
    // copied into the timer's lambda.
    if (auto& answerer = skin::MessageBoxAnswerer()) {
        Testing::MessageBoxSeen seen{text, caption, style, {}};
        for (auto& [code, button] : byCode) {
            seen.buttons.push_back(button->text().toStdWString());
        }
        const int answer = answerer(seen);
        QTimer::singleShot(0, &box, [&box, byCode, answer] {
            for (auto& [code, button] : byCode) {
                if (code == answer) {
                    button->click();
                    return;
                }
            }
            box.done(0);  // as if the window was closed
        });
    }
    box.exec();
    // A close without any button click leaves clickedButton null, which is not in codes and so
    // reads as IDCANCEL.
    auto found = codes.find(box.clickedButton());
    return found == codes.end() ? IDCANCEL : found->second;
}

struct MenuEntry {
    UINT id = 0;  // 0: separator
    std::wstring text;
};

std::vector<MenuEntry> ReadMenu(const std::wstring& file) {
    std::vector<MenuEntry> entries;
    tinyxml2::XMLDocument doc;
    const std::string path = UnicodeToUTF8(GetLayoutPath(file));
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) {
        std::cerr << "skin: cannot read menu " << path << '\n';
        return entries;
    }
    // Each child element gives one entry. A Separator element, or an element without an id
    // attribute (read as 0), becomes a separator in ShowMenu. Texts starting with IDS_ are looked
    // up in the string table.
    for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) == "Separator") {
            entries.push_back({});
            continue;
        }
        std::wstring text = UTF8ToUnicode(e->Attribute("text") ? e->Attribute("text") : "");
        if (text.rfind(L"IDS_", 0) == 0) {
            text = GetString(text);
        }
        entries.push_back({e->UnsignedAttribute("id"), text});
    }
    return entries;
}

UINT ShowMenu(HWND dialog, const std::wstring& menuFile, Point point) {
    QMenu menu(WidgetOf(dialog));
    std::vector<UINT> ids;
    for (const MenuEntry& entry : ReadMenu(menuFile)) {
        if (entry.id == 0) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(QString::fromStdWString(entry.text))->setData(entry.id);
        ids.push_back(entry.id);
    }
    // A file that could not be read, or that held only separators, shows nothing and returns 0.
    if (ids.empty()) {
        return 0;
    }
    QAction* picked = nullptr;  // the test's choice
    // The choice is taken before the menu opens. The timer marks the matching action (the last one
    // when ids repeat) and closes the menu, so exec returns null and picked supplies the result.
    // An id that matches no action gives 0.
    if (auto& chooser = skin::MenuChooser()) {
        const UINT choice = chooser(menuFile, ids);
        QTimer::singleShot(0, &menu, [&menu, &picked, choice] {
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator() && action->data().toUInt() == choice) {
                    picked = action;
                }
            }
            menu.close();
        });
    }
    QAction* chosen = menu.exec(QPoint(point.x, point.y));
    if (chosen == nullptr) {
        chosen = picked;
    }
    return chosen == nullptr ? 0 : chosen->data().toUInt();
}

}  // namespace

int MsgBox(const std::wstring& text, HWND owner, const std::wstring& caption, UINT style,
           const std::wstring& button1, const std::wstring& button2, const std::wstring& button3,
           UINT) {
    int result = IDCANCEL;
    skin::RunOnUi(
        [&] { result = ShowMessageBox(text, owner, caption, style, button1, button2, button3); });
    return result;
}

UINT PopupMenu(HWND dialog, const std::wstring& menuFile, Point point, Size, int, const void*) {
    UINT chosen = 0;
    skin::RunOnUi([&] { chosen = ShowMenu(dialog, menuFile, point); });
    if (chosen != 0) {
        // lParam is 0 here because the command comes from a menu, not from a view.
        PostMessageW(dialog, WM_COMMAND, chosen, 0);
    }
    return chosen;
}

Point GetCursorPos() {
    Point point;
    skin::RunOnUi([&] {
        const QPoint at = QCursor::pos();
        point = {at.x(), at.y()};
    });
    return point;
}

}  // namespace SkinUI
