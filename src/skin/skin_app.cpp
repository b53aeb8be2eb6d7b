#include "skin/skin_app.h"

#include <unistd.h>
#include <QApplication>

#include <cstdlib>

#include "skin/qt/dispatcher.h"
#include "skin/qt/images.h"
#include "skin/qt/tray.h"
#include "skin/skin_window.h"

namespace {
CSkinApp* theApp = nullptr;
}

CSkinApp::CSkinApp(std::wstring appName) : appName_(std::move(appName)) {
    theApp = this;
}

CSkinApp::~CSkinApp() {
    if (theApp == this) {
        theApp = nullptr;
    }
}

CSkinApp* CSkinApp::GetInstance() {
    return theApp;
}

void CSkinApp::OnActivateRequest() {
    if (mainWindow_ != nullptr && mainWindow_->GetHWND() != nullptr) {
        mainWindow_->ShowWindow(SW_SHOW);
        mainWindow_->SetForegroundWindow();
    }
}

namespace SkinUI {

struct ApplicationScope::Data {
    std::unique_ptr<QApplication> app;
};

ApplicationScope::ApplicationScope(int& argc, char** argv) : data_(std::make_unique<Data>()) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // The browser engine behind the web view refuses to start as root with its sandbox on, and
    // ends the whole process; the pages it shows are the service's own.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    // No GL context sharing asked for here: it would load the GL driver at start. The web view
    // sets it up when it first loads its engine.
    data_->app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    skin::StartDispatcher();
}

ApplicationScope::~ApplicationScope() {
    skin::ForgetTrayIcons();
    skin::ShutdownDispatcher();
    skin::ForgetSkinImages();
}

int WinMain(int argc, char** argv) {
    CSkinApp* app = CSkinApp::GetInstance();
    if (app == nullptr) {
        return 1;
    }
    ApplicationScope scope(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdWString(app->GetAppName()));
    if (app->InitInstance()) {
        app->Run();
    }
    return app->ExitInstance();
}

void RequestActivation() {
    skin::PostToUi([] {
        if (CSkinApp* app = CSkinApp::GetInstance()) {
            app->OnActivateRequest();
        }
    });
}

}  // namespace SkinUI
