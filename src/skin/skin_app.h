#pragma once
// The application object and the entry that runs it.

#include <functional>
#include <memory>
#include <string>

class CSkinWndHost;

// The one application object of the process: the entry finds it, runs InitInstance, then the
// run operation, then ExitInstance.
class CSkinApp {
public:
    explicit CSkinApp(std::wstring appName);
    virtual ~CSkinApp();
    CSkinApp(const CSkinApp&) = delete;
    CSkinApp& operator=(const CSkinApp&) = delete;

    static CSkinApp* GetInstance();

    virtual bool InitInstance() { return true; }
    virtual int Run() { return 0; }
    virtual int ExitInstance() { return 0; }
    // Another start of the program asked this one to come forward (UI thread).
    virtual void OnActivateRequest();

    const std::wstring& GetAppName() const { return appName_; }
    CSkinWndHost* GetMainWindow() const { return mainWindow_; }
    void SetMainWindow(CSkinWndHost* window) { mainWindow_ = window; }

private:
    std::wstring appName_;
    CSkinWndHost* mainWindow_ = nullptr;
};

namespace SkinUI {

// The Qt side of the process: exists while windows can be shown. WinMain makes one; tests
// make one for their whole run. Sets the offscreen platform when there is no display.
class ApplicationScope {
public:
    ApplicationScope(int& argc, char** argv);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// Runs the application object: InitInstance, then (when it succeeded) Run, then
// ExitInstance, whose value is returned. 1 when no application object exists.
int WinMain(int argc, char** argv);

// Asks the UI thread to run CSkinApp::OnActivateRequest; safe from any thread.
void RequestActivation();

}  // namespace SkinUI
