#pragma once
// What shows a web page inside a CSkinWebView. The real one is the browser engine, in a module
// loaded on first use; tests put a recording one in its place so that no engine starts.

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

// The engine module's backend, loading the module on the first call. Where the module cannot
// be loaded, an empty page that never finishes a load (and a line on standard error).
std::unique_ptr<WebBackend> MakeEngineBackend(QWidget* parent, std::function<void()> loaded);

// The file name of the engine module, looked for beside the executable.
inline constexpr char kWebEngineModule[] = "libtervane_webview.so";

}  // namespace skin
