#pragma once
// What shows a web page inside a CSkinWebView. The real one is QtWebEngine; tests put a
// recording one in its place so that no browser engine starts.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace skin {

class WebBackend {
public:
    virtual ~WebBackend() = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const QString& url) = 0;
    virtual void Run(const QString& script) = 0;
};

// loaded is called on the UI thread after every finished load.
using WebBackendFactory =
    std::function<std::unique_ptr<WebBackend>(QWidget* parent, std::function<void()> loaded)>;

void SetWebBackendFactory(WebBackendFactory factory);
std::unique_ptr<WebBackend> MakeEngineBackend(QWidget* parent, std::function<void()> loaded);

}  // namespace skin
