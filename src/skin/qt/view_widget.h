#pragma once
// Widgets that show views. Each reaches its view only under the view lock, through a link
// that the view clears when it goes away.

#include <QLineEdit>
#include <QWidget>

#include "skin/skin_view.h"

class CSkinDialog;

namespace skin {

struct ViewLink {
    CSkinView* view = nullptr;
    virtual ~ViewLink() = default;
};

class ViewWidget : public QWidget, public ViewLink {
public:
    ViewWidget(CSkinView* view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class EditWidget : public QLineEdit, public ViewLink {
public:
    EditWidget(CSkinView* view, QWidget* parent);
};

// Internal notice: pop up the menu named by the view's "menu" attribute below it.
inline constexpr UINT kNoticePopupMenu = 0xFFFF0001u;

// Delivers click notices to the dialog of the view (UI thread, view lock not held).
void DeliverNotices(HWND dialog, QWidget* source, const std::vector<CSkinView::Notice>& notices);

// Makes and updates the widgets of a view tree (UI thread).
void SyncView(CSkinView& view, QWidget* parent);

// Simulates a click on a view's widget, as the mouse would (UI thread).
bool ClickViewWidget(CSkinView& view, bool doubleClick);

// The web view's widget; defined with the web view.
QWidget* CreateWebWidget(CSkinView& view, QWidget* parent);

}  // namespace skin
