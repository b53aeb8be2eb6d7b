#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <iostream>

#include "skin/qt/web_backend.h"

// Qt's process-wide context that GL users share. Exported by Qt's GUI library, declared only
// in its private headers.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace skin {
namespace {

using CreateBackend = WebBackend* (*)(QWidget*, std::function<void()>*);

class BlankBackend : public WebBackend {
public:
    explicit BlankBackend(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* Widget() override { return widget_; }
    void Load(const QString&) override {}
    void Run(const QString&) override {}

private:
    QWidget* widget_;  // owned by its parent widget
};

// The engine shares GL resources through Qt's global context, which Qt makes at start only
// when asked to before the application exists; asking for it there would load the GL driver
// in every client, so it is made here, just before the engine is.
void PrepareSharedGlContext() {
    if (qt_gl_global_share_context() != nullptr) {
        return;
    }
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

// Beside the executable (the client and its tools); test programs built elsewhere in the tree
// find it in the build's module folder.
CreateBackend LoadModule() {
    PrepareSharedGlContext();
    QStringList places{QCoreApplication::applicationDirPath()};
#ifdef TERVANE_WEB_MODULE_DIR
    places << QStringLiteral(TERVANE_WEB_MODULE_DIR);
#endif
    QString errors;
    for (const QString& place : places) {
        QLibrary module(place + "/" + kWebEngineModule);
        // The engine keeps threads and processes of its own: it stays loaded for good.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto create =
                reinterpret_cast<CreateBackend>(module.resolve("TervaneCreateWebBackend"))) {
            return create;
        }
        errors += "\n  " + module.errorString();
    }
    std::cerr << "skin: web pages cannot be shown:" << errors.toStdString() << '\n';
    return nullptr;
}

}  // namespace

std::unique_ptr<WebBackend> MakeEngineBackend(QWidget* parent, std::function<void()> loaded) {
    static const CreateBackend create = LoadModule();
    if (create == nullptr) {
        return std::make_unique<BlankBackend>(parent);
    }
    return std::unique_ptr<WebBackend>(create(parent, &loaded));
}

}  // namespace skin
