/*
 * Implements WebBackend with a QWebEngineView made as a child of the given parent. The view is the
 * backend's widget, loads go through it and scripts go through its page. The loaded callback runs
 * on every loadFinished, whether the load succeeded or not.
 */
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

std::unique_ptr<WebBackend> MakeEngineBackend(QWidget* parent, std::function<void()> loaded) {
    return std::make_unique<EngineBackend>(parent, std::move(loaded));
}

}  // namespace skin
