#include "skin/skin_webview.h"

#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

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

// The browser engine is started when the view is first shown, not when its window is made:
// a page never shown costs nothing. A URL asked for before then is remembered and loaded
// once the engine runs, so the view behaves the same either way.
class WebWidget : public QWidget, public ViewLink {
public:
    WebWidget(CSkinView* v, QWidget* parent) : QWidget(parent) {
        view = v;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    void Load(const QString& url) {
        if (backend_) {
            backend_->Load(url);
        } else {
            pendingUrl_ = url;
        }
    }
    // Before the engine runs there is no page to run a script in.
    void Run(const QString& script) {
        if (backend_) {
            backend_->Run(script);
        }
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!backend_) {
            StartEngine();
        }
    }

private:
    void StartEngine() {
        backend_ = Factory()(this, [this] {
            Lock lock(ViewLock());
            if (auto* web = dynamic_cast<CSkinWebView*>(view)) {
                web->OnPageLoaded();
            }
        });
        layout()->addWidget(backend_->Widget());
        if (!pendingUrl_.isEmpty()) {
            backend_->Load(std::exchange(pendingUrl_, QString()));
        }
    }

    std::unique_ptr<WebBackend> backend_;
    QString pendingUrl_;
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
            target->Load(url);
        }
    });
}

void CSkinWebView::RunJavaScript(const std::wstring& script) {
    skin::ApplyOnUi([target = skin::WidgetOf(*this), script = QString::fromStdWString(script)] {
        if (target) {
            target->Run(script);
        }
    });
}
