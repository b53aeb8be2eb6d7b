/*
 * Keeps the view's URL and script queue in step with its window and page events under one mutex.
 * Navigate loads only once OnWindowCreated has run, RunScript queues until OnPageLoaded drains the
 * queue, and every load or script runs after the lock is released.
 */
#include "views/web_browser.h"

#include <utility>

CWebBrowser::~CWebBrowser() = default;

void CWebBrowser::Navigate(const std::wstring& url) {
    bool load = false;
    {
        std::lock_guard lock(mutex_);
        // A new page is not ready until its own OnPageLoaded, so later scripts wait for it;
        // scripts queued for the old page are dropped.
        pageReady_ = false;
        url_ = url;
        load = windowReady_;
        pendingScripts_.clear();
    }
    if (load) {
        LoadURL(url);
    }
}

void CWebBrowser::RunScript(const std::wstring& script) {
    {
        std::lock_guard lock(mutex_);
        if (!pageReady_) {
            pendingScripts_.push_back(script);
            return;
        }
    }
    try {
        RunJavaScript(script);
    } catch (...) {
        // A page that fails a script is no reason to fail the caller.
    }
}

std::wstring CWebBrowser::CurrentURL() const {
    std::lock_guard lock(mutex_);
    return url_;
}

void CWebBrowser::OnWindowCreated() {
    std::wstring url;
    {
        std::lock_guard lock(mutex_);
        windowReady_ = true;
        url = url_;
    }
    // Before the first Navigate the URL is empty, so nothing loads.
    if (!url.empty()) {
        LoadURL(url);
    }
}

void CWebBrowser::OnPageLoaded() {
    std::vector<std::wstring> scripts;
    {
        std::lock_guard lock(mutex_);
        pageReady_ = true;
        // Empties the queue in the same step that marks the page ready, so a later RunScript runs
        // directly and no script is both queued and run.
        scripts = std::exchange(pendingScripts_, {});
    }
    for (const std::wstring& script : scripts) {
        try {
            RunJavaScript(script);
        } catch (...) {
            // Each script on its own: one failing does not keep the others from running.
        }
    }
}

CBrowserDialog::CBrowserDialog(std::wstring url)
    : CSkinDialog(L"BrowserDialog.xml"), url_(std::move(url)) {}

bool CBrowserDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // A layout without view 1001 shows no page.
    if (auto* browser = GetChild<CWebBrowser>(kBrowserView)) {
        browser->Navigate(url_);
    }
    return true;
}
