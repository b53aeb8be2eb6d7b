#pragma once
// Text helpers of the skin library.

#include <string>
#include <string_view>

#include "platform/wide_format.h"

namespace SkinUI {

// Opens a URL or a file with the desktop's handler. False when nothing could open it.
bool OpenURL(const std::wstring& url);

// printf-style formatting; "%s" takes a wide string as on Windows. Numbers are written in
// the C locale; a template that does not fit its arguments comes back as written.
template <typename... Args>
std::wstring StringFormat(const wchar_t* format, const Args&... args) {
    return platform::FormatWideOf(format, args...);
}
long StringToLong(const std::wstring& text);  // atol rules
std::wstring IntToString(long long value);

std::wstring UTF8ToUnicode(std::string_view utf8);
std::string UnicodeToUTF8(std::wstring_view text);
// Windows code page numbers (0 ANSI, 1 OEM, 936, 65001).
std::wstring MultiByteToWideChar(unsigned codePage, std::string_view text);
std::string WideCharToMultiByte(unsigned codePage, std::wstring_view text);

}  // namespace SkinUI
