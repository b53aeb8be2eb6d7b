/*
 * Builds and maintains one Qt widget per view and turns Qt input on those widgets into view calls.
 * SyncView walks a view tree on the UI thread, creating a ViewWidget, EditWidget or web widget for
 * each view, then copying its geometry, state, text and timer settings onto it. The paint, mouse,
 * wheel, edit and timer handlers each take the view lock and reach the view through the widget's
 * ViewLink, which may have been cleared. Click handlers collect notices under the lock and deliver
 * them through DeliverNotices only after releasing it.
 */
#include "skin/qt/view_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "skin/qt/dispatcher.h"
#include "skin/qt/view_access.h"
#include "skin/skin_controls.h"
#include "skin/skin_dialog.h"
#include "skin/skin_graphics.h"
#include "skin/skin_listview.h"
#include "skin/skin_menu.h"

namespace skin {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr qreal kDisabledButtonOpacity = 0.45;

// Plain and any unlisted kind fall through to a ViewWidget.
QWidget* CreateWidget(CSkinView& view, QWidget* parent) {
    switch (view.GetWidgetKind()) {
        case CSkinView::WidgetKind::Edit:
            return new EditWidget(&view, parent);
        case CSkinView::WidgetKind::Web:
            return CreateWebWidget(view, parent);
        case CSkinView::WidgetKind::Plain:
            break;
    }
    return new ViewWidget(&view, parent);
}

// Edges are exclusive, in the parent's coordinates: a child with top 200 in a list 200 high is out
// of sight.
bool Overlaps(const SkinUI::Rect& child, int width, int height) {
    return child.right > 0 && child.bottom > 0 && child.left < width && child.top < height;
}

// Runs a click on the view under the lock; the notices go out after it is released.
bool Click(ViewLink& link, QWidget* source, QPoint where, bool doubleClick) {
    std::vector<CSkinView::Notice> notices;
    HWND dialog = nullptr;
    {
        Lock lock(ViewLock());
        CSkinView* view = link.view;
        // A cleared link or a view that takes no input returns false, so the caller ignores the
        // event or tries the parent.
        if (view == nullptr || !view->TakesInput()) {
            return false;
        }
        const SkinUI::Point point{where.x(), where.y()};
        const bool handled =
            doubleClick ? view->OnDoubleClick(point, notices) : view->OnClick(point, notices);
        if (!handled) {
            return false;
        }
        // Only the handle is kept past the lock, because the view may be gone once the lock is
        // released.
        dialog = view->GetHWND();
    }
    DeliverNotices(dialog, source, notices);
    return true;
}

}  // namespace

ViewWidget::ViewWidget(CSkinView* v, QWidget* parent) : QWidget(parent) {
    view = v;
}

void ViewWidget::paintEvent(QPaintEvent*) {
    Lock lock(ViewLock());
    if (view == nullptr) {
        return;
    }
    QPainter painter(this);
    // Only buttons and their subclasses are dimmed; other disabled views paint as usual.
    if (!isEnabled() && dynamic_cast<CSkinButton*>(view) != nullptr) {
        painter.setOpacity(kDisabledButtonOpacity);  // a button that takes no input looks it
    }
    SkinUI::Graphics graphics(painter, SkinUI::Rect{0, 0, width(), height()});
    view->DrawBackground(graphics);
    // Clears any transform left by the background drawing, so the foreground starts from the
    // widget's own coordinates.
    painter.resetTransform();
    view->DrawForeground(graphics);
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    // Ignored events, whether another button or a click the view did not handle, go on to the
    // parent widget as Qt propagates them.
    if (event->button() != Qt::LeftButton || !Click(*this, this, event->pos(), false)) {
        event->ignore();
    }
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Click(*this, this, event->pos(), true)) {
        event->ignore();
    }
}

void ViewWidget::wheelEvent(QWheelEvent* event) {
    Lock lock(ViewLock());
    if (view != nullptr) {
        // Only the vertical component is passed, in Qt's eighths of a degree.
        view->OnWheel(event->angleDelta().y());
    }
}

EditWidget::EditWidget(CSkinView* v, QWidget* parent) : QLineEdit(parent) {
    view = v;
    setFrame(false);
    // setText in SyncView does not emit textEdited, so copying view text into the edit does not
    // feed back here.
    connect(this, &QLineEdit::textEdited, [this](const QString& text) {
        Lock lock(ViewLock());
        if (auto* edit = dynamic_cast<CSkinEdit*>(view)) {
            edit->SetText(text.toStdWString());
        }
    });
    connect(this, &QLineEdit::returnPressed, [this] {
        HWND dialog = nullptr;
        {
            Lock lock(ViewLock());
            dialog = view ? view->GetHWND() : nullptr;
        }
        // Return in the edit acts as an OK command sent to the view's dialog.
        DeliverNotices(dialog, this, {{WM_COMMAND, IDOK, 0}});
    });
}

void DeliverNotices(HWND dialog, QWidget* source, const std::vector<CSkinView::Notice>& notices) {
    for (const CSkinView::Notice& notice : notices) {
        if (notice.message == kNoticePopupMenu) {
            // lParam carries the view, as CSkinButton::OnClick puts it. A menu attribute of
            // "window" stands for the dialog's own menu.
            auto* view = reinterpret_cast<CSkinView*>(notice.lParam);
            std::wstring menu;
            {
                Lock lock(ViewLock());
                menu = view->GetAttribute(L"menu");
                if (menu == L"window" && view->GetDialog() != nullptr) {
                    menu = view->GetDialog()->GetMenu();
                }
            }
            // The menu opens at the source widget's bottom-left corner, in screen coordinates.
            const QPoint at = source->mapToGlobal(QPoint(0, source->height()));
            SkinUI::PopupMenu(dialog, menu, SkinUI::Point{at.x(), at.y()}, SkinUI::Size{}, 0,
                              nullptr);
            continue;
        }
        SendMessageW(dialog, notice.message, notice.wParam, notice.lParam);
    }
}

void SyncView(CSkinView& view, QWidget* parent) {
    ViewPeer& peer = ViewAccess::Peer(view);
    QWidget* widget = peer.widget.data();
    // The QPointer turns null once Qt deletes the widget, so a lost widget is made again.
    if (widget == nullptr) {
        widget = CreateWidget(view, parent);
        peer.widget = widget;
    } else if (widget->parentWidget() != parent) {
        widget->setParent(parent);
    }
    const SkinUI::Rect rect = view.GetRect();
    widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    widget->setEnabled(view.GetViewState() != VIEW_STATE_DISABLED);
    widget->setToolTip(QString::fromStdWString(view.GetTips()));
    if (auto* edit = dynamic_cast<EditWidget*>(widget)) {
        const QString text = QString::fromStdWString(view.GetText());
        // Setting only on a difference leaves the cursor of a line being typed into where it is.
        if (edit->text() != text) {
            edit->setText(text);
        }
        edit->setEchoMode(view.GetAttribute(L"password") == L"true" ? QLineEdit::Password
                                                                    : QLineEdit::Normal);
    }
    // The pending flag is cleared before the interval is read, so each change is applied once.
    if (ViewAccess::HasPendingTimerChange(view)) {
        ViewAccess::ClearPendingTimerChange(view);
        const UINT interval = ViewAccess::TimerInterval(view);
        if (peer.timer.isNull()) {
            // As a child of the widget, the timer dies with it and the QPointer turns null.
            peer.timer = new QTimer(widget);
            QObject::connect(peer.timer.data(), &QTimer::timeout, [widget] {
                Lock lock(ViewLock());
                // Captures the widget, not the view, and checks the link under the lock, so a tick
                // after the view is gone does nothing.
                if (auto* link = dynamic_cast<ViewLink*>(widget); link && link->view) {
                    link->view->HandleTimer();
                }
            });
        }
        // Interval 0 stops the timer; any other value restarts it, so 500 fires every 500 ms.
        if (interval == 0) {
            peer.timer->stop();
        } else {
            peer.timer->start(static_cast<int>(interval));
        }
    }
    widget->setVisible(view.IsVisible());
    widget->update();
    // A long list gets widgets only for the rows in sight, so that a thousand rows cost the
    // UI thread no more than a screenful.
    const bool list = dynamic_cast<CSkinListView*>(&view) != nullptr;
    for (CSkinView* child : view.GetChildren()) {
        // For a list, an off-screen row gets no new widget, an existing one is hidden, and its
        // subtree is not synced.
        if (list && !Overlaps(child->GetRect(), rect.Width(), rect.Height())) {
            if (QWidget* rowWidget = ViewAccess::Peer(*child).widget.data()) {
                rowWidget->hide();
            }
            continue;
        }
        SyncView(*child, widget);
    }
}

bool ClickViewWidget(CSkinView& view, bool doubleClick) {
    QWidget* widget = ViewAccess::Peer(view).widget.data();
    auto* link = dynamic_cast<ViewLink*>(widget);
    // A view whose widget does not exist or carries no view link cannot be clicked.
    if (link == nullptr) {
        return false;
    }
    // Like the mouse: a view that does not take the click hands it to its parent.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        auto* target = dynamic_cast<ViewLink*>(w);
        if (target == nullptr) {
            // The walk stops at the first ancestor that shows no view.
            return false;
        }
        // The centre of the clicked widget is mapped into each ancestor so that each view gets the
        // point in its own coordinates.
        const QPoint centre = widget->mapTo(w, widget->rect().center());
        if (Click(*target, w, centre, doubleClick)) {
            return true;
        }
    }
    return false;
}

}  // namespace skin
