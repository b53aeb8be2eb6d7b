#pragma once
// CAboutDialog ("AboutDialog.xml"): the client's version and release date and the service's
// contacts, in labels 101-104 (a label the layout lacks is skipped).

#include "skin/skin_dialog.h"

inline constexpr wchar_t kClientVersionText[] = L"V2.9 Beta";
inline constexpr wchar_t kClientReleaseDate[] = L"2016-11-05";

class CAboutDialog : public CSkinDialog {
public:
    CAboutDialog();
    bool OnInitDialog() override;
};
