#pragma once
// CWebBrowser: the embedded web view of the package and feedback pages, and of the browser
// dialog. Scripts asked for before the page has loaded wait for it; a new Navigate drops them.
// UI thread only.

#include <mutex>
#include <string>
#include <vector>

#include "skin/skin_dialog.h"
#include "skin/skin_webview.h"

class CWebBrowser : public CSkinWebView {
public:
    ~CWebBrowser() override;
    const wchar_t* GetClassName() const override { return L"CWebBrowser"; }

    // Remembers the URL and loads it once the view's window exists; queued scripts are
    // forgotten.
    void Navigate(const std::wstring& url);
    // Runs the script when the page is ready, else queues it for the end of the load.
    void RunScript(const std::wstring& script);
    // The URL last asked for (the page shown or loading), empty before the first Navigate.
    std::wstring CurrentURL() const;

    void OnWindowCreated() override;
    void OnPageLoaded() override;

private:
    mutable std::mutex mutex_;
    std::wstring url_;
    bool windowReady_ = false;
    bool pageReady_ = false;
    std::vector<std::wstring> pendingScripts_;
};

// A window with one web page ("BrowserDialog.xml", browser view 1001), opened on a URL.
class CBrowserDialog : public CSkinDialog {
public:
    static constexpr UINT kBrowserView = 1001;

    explicit CBrowserDialog(std::wstring url);
    bool OnInitDialog() override;

private:
    std::wstring url_;
};
