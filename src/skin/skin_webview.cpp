#include "skin/skin_webview.h"

#include <QPointer>
#include <QVBoxLayout>

#include "skin/qt/dispatcher.h"
#include "skin/qt/view_access.h"
#include "skin/qt/view_widget.h"
#include "skin/qt/web_backend.h"

namespace skin {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

WebBackendFactory& Factory() {
    static WebBackendFactory factory = MakeEngineBackend;
    return factory;
}

class WebWidget : public QWidget, public ViewLink {
public:
    WebWidget(CSkinView* v, QWidget* parent) : QWidget(parent) {
        view = v;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        backend_ = Factory()(this, [this] {
            Lock lock(ViewLock());
            if (auto* web = dynamic_cast<CSkinWebView*>(view)) {
                web->OnPageLoaded();
            }
        });
        layout->addWidget(backend_->Widget());
    }
    WebBackend& Backend() { return *backend_; }

private:
    std::unique_ptr<WebBackend> backend_;
};

// The widget of a web view, if it has one yet.
QPointer<WebWidget> WidgetOf(const CSkinView& view) {
    Lock lock(ViewLock());
    return QPointer<WebWidget>(dynamic_cast<WebWidget*>(ViewAccess::Peer(view).widget.data()));
}

}  // namespace

void SetWebBackendFactory(WebBackendFactory factory) {
    Factory() = std::move(factory);
}

QWidget* CreateWebWidget(CSkinView& view, QWidget* parent) {
    auto* widget = new WebWidget(&view, parent);
    // Told after the widget tree is in place, outside the update that made it.
    PostToUi([target = QPointer<WebWidget>(widget)] {
        Lock lock(ViewLock());
        if (target && target->view != nullptr) {
            static_cast<CSkinWebView*>(target->view)->OnWindowCreated();
        }
    });
    return widget;
}

}  // namespace skin

void CSkinWebView::LoadURL(const std::wstring& url) {
    skin::ApplyOnUi([target = skin::WidgetOf(*this), url = QString::fromStdWString(url)] {
        if (target) {
            target->Backend().Load(url);
        }
    });
}

void CSkinWebView::RunJavaScript(const std::wstring& script) {
    skin::ApplyOnUi([target = skin::WidgetOf(*this), script = QString::fromStdWString(script)] {
        if (target) {
            target->Backend().Run(script);
        }
    });
}
