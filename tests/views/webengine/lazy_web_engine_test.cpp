// The browser engine is loaded only when a web page is first shown: the client's main window
// maps none of it until the package page opens, and the page then loads for real.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/paths.h"
#include "nodes/views/node_view_registration.h"
#include "skin/skin_app.h"
#include "skin/skin_controls.h"
#include "skin/skin_factory.h"
#include "skin/skin_resources.h"
#include "skin/skin_testing.h"
#include "views/view_registration.h"
#include "views/views_environment.h"
#include "views/web_browser.h"

namespace {

using SkinUI::Testing::RunOnUiThread;

std::atomic<int> pagesLoaded{0};

class ObservedBrowser : public CWebBrowser {
public:
    void OnPageLoaded() override {
        ++pagesLoaded;
        CWebBrowser::OnPageLoaded();
    }
};

std::string Maps() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

bool EngineMapped() {
    const std::string maps = Maps();
    return maps.find("libQt6WebEngine") != std::string::npos ||
           maps.find("libtervane_webview") != std::string::npos;
}

TEST(LazyWebEngine, MappedOnlyOnceThePackagePageIsShown) {
    int argc = 1;
    char name[] = "web_engine_tests";
    char* argv[] = {name, nullptr};
    // The engine refuses its sandbox to a root user (test machines); nothing here is untrusted.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    RegisterCustomViews();
    RegisterNodeListViews();
    CSkinFactory::GetInstance()->Register(L"CWebBrowser", [] { return new ObservedBrowser; });
    SkinUI::ApplicationScope scope(argc, argv);
    ASSERT_TRUE(SkinUI::LoadMySkin(L"" TERVANE_MODULE_DIR, L"Tervane"));
    ASSERT_FALSE(EngineMapped()) << "mapped before any window";

    bool mappedWhileHidden = true;
    bool mappedWhenShown = false;
    views_test::LayoutDialog dialog(L"MainDialog.xml", [](views_test::LayoutDialog& d) {
        // As the main window does at start: both web views are given the loading page.
        for (UINT id : {3001u, 7001u}) {
            d.GetChild<CWebBrowser>(id)->Navigate(SkinUI::GetSkinFolder() + L"html/loading.html");
        }
    });
    RunOnUiThread(
        [&] {
            mappedWhileHidden = EngineMapped();
            dialog.GetChild<CSkinPageView>(100)->SetCurrentPage(103);
            dialog.SyncWidgets();
            mappedWhenShown = EngineMapped();
        },
        500);
    // Bounded: the page reports its load, or the run ends without it.
    const auto guard = views_test::EndLater(dialog, 30000);
    std::function<void()> poll = [&] {
        if (pagesLoaded > 0) {
            dialog.EndDialog(IDOK);
        } else {
            RunOnUiThread(poll, 50);
        }
    };
    RunOnUiThread(poll, 600);
    EXPECT_EQ(dialog.DoModal(), IDOK) << "the package page never finished loading";
    *guard = false;
    EXPECT_FALSE(mappedWhileHidden);
    EXPECT_TRUE(mappedWhenShown);
    EXPECT_EQ(dialog.GetChild<CWebBrowser>(3001)->CurrentURL(),
              SkinUI::GetSkinFolder() + L"html/loading.html");
}

}  // namespace
