#pragma once
// Internal access to a view's state and to the widget that shows it.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_view.h"

class CSkinDialog;

namespace skin {

class ViewWidget;

struct ViewPeer {
    QPointer<QWidget> widget;
    QPointer<QTimer> timer;
};

struct ViewAccess {
    static ViewPeer& Peer(const CSkinView& view) { return *view.peer_; }
    static void SetOwner(CSkinView& root, CSkinDialog* dialog);
    static UINT TimerInterval(const CSkinView& view);
    static bool HasPendingTimerChange(const CSkinView& view);
    static void ClearPendingTimerChange(const CSkinView& view);
};

}  // namespace skin
