// The browser engine behind web views, built as a module of its own that the skin loads only
// when a web view is first shown: a client that never shows a page never maps the engine.

#include <QWebEnginePage>
#include <QWebEngineView>

#include "skin/qt/web_backend.h"

namespace skin {
namespace {

class EngineBackend : public WebBackend {
public:
    EngineBackend(QWidget* parent, std::function<void()> loaded)
        : view_(new QWebEngineView(parent)) {
        QObject::connect(view_, &QWebEngineView::loadFinished,
                         [loaded = std::move(loaded)](bool) { loaded(); });
    }
    QWidget* Widget() override { return view_; }
    void Load(const QString& url) override {
        QString target = url;
        if (!target.contains("://")) {
            target.replace(QChar('\\'), QChar('/'));  // skin paths may be written the Windows way
        }
        view_->load(QUrl::fromUserInput(target));
    }
    void Run(const QString& script) override { view_->page()->runJavaScript(script); }

private:
    QWebEngineView* view_;  // owned by its parent widget
};

}  // namespace
}  // namespace skin

extern "C" Q_DECL_EXPORT skin::WebBackend* TervaneCreateWebBackend(QWidget* parent,
                                                                   std::function<void()>* loaded) {
    return new skin::EngineBackend(parent, std::move(*loaded));
}
