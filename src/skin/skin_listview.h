#pragma once
// List views: rows stacked top to bottom, each row made from its own layout with a background
// image. A click checks a row and sends WM_COMMAND with the row's id; a double click sends
// 1037 (row id, row). Rows may be added and removed from worker threads.

#include <memory>
#include <string>

#include "skin/skin_view.h"

class CSkinListItem : public CSkinView {
public:
    // The row's children and height come from the layout file; id is the row's id.
    CSkinListItem(UINT id, const std::wstring& layoutFile);
    const wchar_t* GetClassName() const override { return L"CSkinListItem"; }

    void SetData(LPARAM data);
    LPARAM GetData() const;
    bool IsChecked() const;
    int GetHeight() const;

    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    bool OnDoubleClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void DrawBackground(SkinUI::Graphics& graphics) override;

private:
    friend class CSkinListView;
    LPARAM data_ = 0;
    bool checked_ = false;
};

class CSkinListView : public CSkinView {
public:
    const wchar_t* GetClassName() const override { return L"CSkinListView"; }

    CSkinListItem* AddItem(std::unique_ptr<CSkinListItem> item);
    // Removes every row; the list scrolls back to its top.
    void RemoveAllItems();
    int GetItemCount() const;
    CSkinListItem* GetItem(int index) const;
    CSkinListItem* GetChecked() const;
    // Checks one row (null clears the check); no notification.
    void SetChecked(CSkinListItem* item);
    void SetEmptyTips(const std::wstring& tips) { SetAttribute(L"emptytips", tips); }

    // A row was clicked: check it and tell the dialog. Subclasses add their own reaction.
    virtual void OnItemClick(CSkinListItem& item, std::vector<Notice>& notices);
    bool OnClick(SkinUI::Point where, std::vector<Notice>& notices) override;
    void OnWheel(int delta) override;
    void DrawForeground(SkinUI::Graphics& graphics) override;

private:
    void Relayout();
    int scroll_ = 0;
};
