/*
 * Fills the about dialog's labels from a fixed table once the dialog is built: each row names a
 * label id, the resource key of a format string, and the single value formatted into it.
 */
#include "views/about_dialog.h"

#include "skin/skin_resources.h"
#include "skin/skin_text.h"
#include "webapi/deployment.h"

namespace {

struct AboutLine {
    UINT id;
    const wchar_t* formatKey;
    const wchar_t* value;
};

constexpr AboutLine kLines[] = {
    {101, L"IDS_VERSION_FORMAT", kClientVersionText},
    {102, L"IDS_DATE_FORMAT", kClientReleaseDate},
    {103, L"IDS_IM", kContactIm},
    {104, L"IDS_EMAIL", kContactMail},
};

}  // namespace

CAboutDialog::CAboutDialog() : CSkinDialog(L"AboutDialog.xml") {}

bool CAboutDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    for (const AboutLine& line : kLines) {
        // The base init has already built the views. An id the layout lacks skips its row instead
        // of failing.
        if (CSkinView* label = GetRootView()->GetChildById(line.id)) {
            const std::wstring format = SkinUI::GetString(line.formatKey);
            label->SetText(SkinUI::StringFormat(format.c_str(), line.value));
        }
    }
    return true;
}
