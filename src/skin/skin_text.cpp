#include "skin/skin_text.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "platform/text_codec.h"

namespace SkinUI {

bool OpenURL(const std::wstring& url) {
    const QString text = QString::fromStdWString(url);
    if (text.isEmpty()) {
        return false;
    }
    const QUrl target = QFileInfo::exists(text) ? QUrl::fromLocalFile(text) : QUrl(text);
    return target.isValid() && QDesktopServices::openUrl(target);
}

namespace {
// Windows wide printf reads %s and %c as wide; the C library reads them as narrow.
std::wstring WidenConversions(const wchar_t* format) {
    std::wstring result;
    for (const wchar_t* p = format; *p != L'\0'; ++p) {
        result += *p;
        if (*p != L'%') {
            continue;
        }
        if (p[1] == L'%') {
            result += *++p;
            continue;
        }
        while (p[1] != L'\0' && std::wcschr(L"-+ #0123456789.*hlLqjzt", p[1]) != nullptr) {
            result += *++p;
        }
        if (p[1] == L'S' || p[1] == L'C') {
            result += static_cast<wchar_t>(p[1] == L'S' ? L's' : L'c');  // narrow argument
            ++p;
        } else if (p[1] == L's' || p[1] == L'c') {
            if (result.back() == L'h') {
                result.pop_back();  // "%hs": narrow, which the C library spells "%s"
                result += *++p;
            } else if (result.back() != L'l') {
                result += L'l';
            }
        }
    }
    return result;
}
}  // namespace

std::wstring StringFormat(const wchar_t* format, ...) {
    const std::wstring wide = WidenConversions(format);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        errno = 0;
        const int written = std::vswprintf(buffer.data(), buffer.size(), wide.c_str(), args);
        const int error = errno;
        va_end(args);
        if (written >= 0) {
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        }
        // A narrow argument the locale cannot convert fails at any size.
        if (error == EILSEQ || buffer.size() >= (1u << 20)) {
            return {};  // a format that never fits is an error, not a reason to grow forever
        }
        buffer.resize(buffer.size() * 4);
    }
}

long StringToLong(const std::wstring& text) {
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
