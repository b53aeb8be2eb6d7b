/*
 * Opens URLs and converts between numbers, wide strings and code pages, handing the code page work
 * to platform/text_codec.
 */
#include "skin/skin_text.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cstdlib>

#include "platform/text_codec.h"

namespace SkinUI {

bool OpenURL(const std::wstring& url) {
    const QString text = QString::fromStdWString(url);
    if (text.isEmpty()) {
        return false;
    }
    // An existing path opens as a local file; anything else is parsed as a URL, and an invalid one
    // returns false.
    const QUrl target = QFileInfo::exists(text) ? QUrl::fromLocalFile(text) : QUrl(text);
    return target.isValid() && QDesktopServices::openUrl(target);
}

long StringToLong(const std::wstring& text) {
    // The text is converted to UTF-8 first: "12abc" gives 12 and "abc" gives 0.
    return std::atol(platform::WideToCodePage(text, platform::kCodePageUtf8).c_str());
}

std::wstring IntToString(long long value) {
    return std::to_wstring(value);
}

std::wstring UTF8ToUnicode(std::string_view utf8) {
    return platform::CodePageToWide(utf8, platform::kCodePageUtf8);
}
std::string UnicodeToUTF8(std::wstring_view text) {
    return platform::WideToCodePage(text, platform::kCodePageUtf8);
}
std::wstring MultiByteToWideChar(unsigned codePage, std::string_view text) {
    return platform::CodePageToWide(text, codePage);
}
std::string WideCharToMultiByte(unsigned codePage, std::wstring_view text) {
    return platform::WideToCodePage(text, codePage);
}

}  // namespace SkinUI
