#pragma once
// An embedded web page. The widget behind it is made when the window shows the view, which
// the view learns through OnWindowCreated; OnPageLoaded follows every finished load.

#include <string>

#include "skin/skin_view.h"

class CSkinWebView : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CSkinWebView"; }
    WidgetKind GetWidgetKind() const override { return WidgetKind::Web; }

    // Both are ignored until the window exists (after OnWindowCreated).
    void LoadURL(const std::wstring& url);
    void RunJavaScript(const std::wstring& script);

    virtual void OnWindowCreated() {}
    virtual void OnPageLoaded() {}

    void DrawForeground(SkinUI::Graphics&) override {}
};
