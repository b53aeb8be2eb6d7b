/*
 * Registers each custom view under the name its GetClassName returns. Each registered factory
 * makes a new default-constructed instance on every call.
 */
#include "views/view_registration.h"

#include "skin/skin_factory.h"
#include "views/one_key_button.h"
#include "views/progress_views.h"
#include "views/web_browser.h"

namespace {
template <class View>
void Register(const wchar_t* className) {
    CSkinFactory::GetInstance()->Register(className, [] { return new View; });
}
}  // namespace

void RegisterCustomViews() {
    Register<COnyKeyButton>(L"COnyKeyButton");
    Register<CSkinProgressEx>(L"CSkinProgressEx");
    Register<CProgView>(L"CProgView");
    Register<CScoreView>(L"CScoreView");
    Register<CWebBrowser>(L"CWebBrowser");
}
