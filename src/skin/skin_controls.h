#pragma once
// The standard controls of the skin. Buttons, links, check boxes and radio buttons send
// WM_COMMAND with their id to the dialog when clicked.

#include <cstdint>
#include <string>

#include "skin/skin_view.h"

class CSkinButton : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CSkinButton"; }
    // A pop-up menu file shown below the button when it is clicked (instead of the command).
    void SetMenu(const std::wstring& menuFile) { SetAttribute(L"menu", menuFile); }
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void DrawBackground(SkinUI::Graphics& graphics) override;
    void DrawForeground(SkinUI::Graphics& graphics) override;
};

class CSkinCheckBox : public CSkinButton {
public:
    const wchar_t* GetClassName() const override { return L"CSkinCheckBox"; }
    bool GetCheck() const;
    void SetCheck(bool checked);
    void InitAttribute(const std::wstring& name, const std::wstring& value) override;
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void DrawBackground(SkinUI::Graphics& graphics) override;
    void DrawForeground(SkinUI::Graphics& graphics) override;

private:
    bool checked_ = false;
};

// Radio buttons form a group with the other radio buttons of their parent view (or of the
// same "group" attribute). A click checks it, clears the others and sends 1038 to the dialog.
class CSkinRadioButton : public CSkinCheckBox {
public:
    const wchar_t* GetClassName() const override { return L"CSkinRadioButton"; }
    // Checks this one and clears the rest of the group; no notification.
    void SetCheck(bool checked);
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void DrawForeground(SkinUI::Graphics& graphics) override;
    // The checked radio button below group; null when none is checked.
    static CSkinRadioButton* GetChecked(const CSkinView* group);
};

class CSkinHyperlink : public CSkinButton {
public:
    const wchar_t* GetClassName() const override { return L"CSkinHyperlink"; }
    void SetUrl(const std::wstring& url) { SetAttribute(L"url", url); }
    std::wstring GetUrl() const { return GetAttribute(L"url"); }
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void DrawBackground(SkinUI::Graphics&) override {}
    void DrawForeground(SkinUI::Graphics& graphics) override;
};

// A bar from the range's minimum to its maximum (0-100 unless set).
class CSkinProgress : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CSkinProgress"; }
    void SetPos(std::int64_t pos);
    std::int64_t GetPos() const;
    void SetRange(std::int64_t minimum, std::int64_t maximum);
    void DrawForeground(SkinUI::Graphics& graphics) override;

private:
    std::int64_t pos_ = 0;
    std::int64_t min_ = 0;
    std::int64_t max_ = 100;
};

// A one-line text field; the attribute password="true" hides what is typed. Return sends
// WM_COMMAND IDOK to the dialog.
class CSkinEdit : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CSkinEdit"; }
    WidgetKind GetWidgetKind() const override { return WidgetKind::Edit; }
    void DrawForeground(SkinUI::Graphics&) override {}
};

// Holds pages (its children) by id and shows one. With tabheight > 0 it draws a tab strip of
// the pages' texts; a tab click switches the page and sends WM_COMMAND with the page id.
class CSkinPageView : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CSkinPageView"; }
    void SetCurrentPage(UINT pageId);
    UINT GetCurrentPage() const;
    void OnLayoutLoaded() override;
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void DrawForeground(SkinUI::Graphics& graphics) override;

private:
    int TabHeight() const { return static_cast<int>(GetAttributeLong(L"tabheight")); }
    UINT current_ = 0;
};
